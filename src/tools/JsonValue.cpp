#include "JsonValue.h"

#include <QStringList>

namespace
{
// Below this many members a straight look through the list is quicker than keeping an index.
constexpr qsizetype kMiembrosSinIndice = 8;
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

qsizetype JsonObject::find(const QString &key) const
{
    if (!m_indice.isEmpty())
        return m_indice.value(key, -1);
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].key == key)
            return qsizetype(i);
    return -1;
}

bool JsonObject::add(const QString &key, JsonValue value)
{
    if (find(key) >= 0)
        return false;
    m_members.push_back(Member{key, std::move(value)});
    if (!m_indice.isEmpty()) {
        m_indice.insert(key, count() - 1);
    } else if (count() > kMiembrosSinIndice) {
        m_indice.reserve(count() * 2);
        for (qsizetype i = 0; i < count(); ++i)
            m_indice.insert(m_members[size_t(i)].key, i);
    }
    return true;
}

void JsonObject::set(const QString &key, JsonValue value)
{
    const qsizetype i = find(key);
    if (i >= 0)
        m_members[size_t(i)].value = std::move(value);
    else
        add(key, std::move(value));
}

JsonValue JsonObject::value(const QString &key) const
{
    const qsizetype i = find(key);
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
    return position >= 1 && position <= count() ? m_items[size_t(position - 1)] : JsonValue();
}
