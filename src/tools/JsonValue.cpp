/*
 * Implements the value accessors and the object's member table. Members stay in a vector in the
 * order added; while there are at most 16, lookups compare keys one by one, and on the 17th add
 * the object hashes every key and builds an open-addressing slot table. Callers pass hash 0 while
 * there is no index, because find then ignores it. Array positions run from 1.
 */
#include "JsonValue.h"

#include <QStringList>

namespace
{
// Up to this many members a straight look through the list is quick enough, and a record of a few
// fields carries no index.
constexpr qsizetype kMiembrosSinIndice = 16;

size_t HashDeClave(const QString &key)
{
    // The process-wide seed gives a key the same hash in every object; only its low 32 bits are
    // stored.
    return qHash(key, QHashSeed::globalSeed());
}
} // namespace

JsonValue JsonValue::Null()
{
    JsonValue v;
    v.m_valor = Nulo{};
    return v;
}

JsonValue JsonValue::FromBool(bool b)
{
    JsonValue v;
    v.m_valor = b;
    return v;
}

JsonValue JsonValue::FromNumber(const Decimal &d)
{
    JsonValue v;
    v.m_valor = d;
    return v;
}

JsonValue JsonValue::FromText(QString s)
{
    JsonValue v;
    v.m_valor = std::move(s);
    return v;
}

JsonValue JsonValue::FromObject(std::shared_ptr<JsonObject> o)
{
    JsonValue v;
    v.m_valor = std::move(o);
    return v;
}

JsonValue JsonValue::FromArray(std::shared_ptr<JsonArray> a)
{
    JsonValue v;
    v.m_valor = std::move(a);
    return v;
}

bool JsonValue::toBool() const
{
    const bool *b = std::get_if<bool>(&m_valor);
    return b && *b;
}

Decimal JsonValue::toNumber() const
{
    const Decimal *d = std::get_if<Decimal>(&m_valor);
    return d ? *d : Decimal();
}

QString JsonValue::toText() const
{
    const QString *s = std::get_if<QString>(&m_valor);
    return s ? *s : QString();
}

JsonObject *JsonValue::object() const
{
    const auto *o = std::get_if<std::shared_ptr<JsonObject>>(&m_valor);
    return o ? o->get() : nullptr;
}

JsonArray *JsonValue::array() const
{
    const auto *a = std::get_if<std::shared_ptr<JsonArray>>(&m_valor);
    return a ? a->get() : nullptr;
}

qsizetype JsonObject::find(const QString &key, size_t hash) const
{
    // No index yet: a straight comparison in insertion order, and `hash` is not used.
    if (m_slots.empty()) {
        for (size_t i = 0; i < m_members.size(); ++i)
            if (m_members[i].key == key)
                return qsizetype(i);
        return -1;
    }
    const size_t mascara = m_slots.size() - 1;
    // The mask works because slot counts are powers of two (64, then doubled). The table is never
    // more than half full, so probing always reaches a free slot and the loop ends.
    for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
        const int32_t p = m_slots[i];
        if (p < 0)
            return -1;
        // The stored 32-bit hash is checked first so most non-matching slots skip the string
        // comparison.
        if (m_hashes[size_t(p)] == uint32_t(hash) && m_members[size_t(p)].key == key)
            return p;
    }
}

void JsonObject::Reindexa(size_t cuantos)
{
    // Rebuilt from the stored hashes alone; a slot holds the member's position in m_members.
    m_slots.assign(cuantos, -1);
    const size_t mascara = cuantos - 1;
    for (size_t p = 0; p < m_hashes.size(); ++p) {
        size_t i = m_hashes[p] & mascara;
        while (m_slots[i] >= 0)
            i = (i + 1) & mascara;
        m_slots[i] = int32_t(p);
    }
}

bool JsonObject::contains(const QString &key) const
{
    return find(key, m_slots.empty() ? 0 : HashDeClave(key)) >= 0;
}

bool JsonObject::add(const QString &key, JsonValue value)
{
    const size_t hash = m_slots.empty() ? 0 : HashDeClave(key);
    if (find(key, hash) >= 0)
        return false;
    m_members.push_back(Member{key, std::move(value)});
    if (m_slots.empty()) {
        // Example: the 17th member makes count 17, above 16, so all 17 keys are hashed and a
        // 64-slot table is built.
        if (count() <= kMiembrosSinIndice)
            return true;
        for (const Member &m : m_members)
            m_hashes.push_back(uint32_t(HashDeClave(m.key)));
        Reindexa(size_t(4) * size_t(kMiembrosSinIndice));
        return true;
    }
    m_hashes.push_back(uint32_t(hash));
    // Example: 64 slots hold up to 32 members; the 33rd gives 66 > 64 and the table is rebuilt at
    // 128.
    if (m_hashes.size() * 2 > m_slots.size()) {
        Reindexa(m_slots.size() * 2);
    } else {
        // Otherwise the new member takes the first free slot from its hash, the same probe order
        // find follows.
        const size_t mascara = m_slots.size() - 1;
        size_t i = hash & mascara;
        while (m_slots[i] >= 0)
            i = (i + 1) & mascara;
        m_slots[i] = int32_t(m_hashes.size() - 1);
    }
    return true;
}

void JsonObject::set(const QString &key, JsonValue value)
{
    // A replaced value keeps its member's position and hash, so the index stays valid.
    const qsizetype i = find(key, m_slots.empty() ? 0 : HashDeClave(key));
    if (i >= 0)
        m_members[size_t(i)].value = std::move(value);
    else
        add(key, std::move(value));
}

JsonValue JsonObject::value(const QString &key) const
{
    const qsizetype i = find(key, m_slots.empty() ? 0 : HashDeClave(key));
    return i >= 0 ? m_members[size_t(i)].value : JsonValue();
}

QStringList JsonObject::keys() const
{
    QStringList k;
    k.reserve(count());
    for (const Member &m : m_members)
        k.append(m.key);
    return k;
}

JsonValue JsonArray::at(qsizetype position) const
{
    // Position 0, a negative one or one past count gives the empty value; the others shift down by
    // one into the vector.
    return position >= 1 && position <= count() ? m_items[size_t(position - 1)] : JsonValue();
}
