#pragma once

#include "Decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class JsonObject;
class JsonArray;

// One value read from a JSON text. "Empty" is no value at all (a number cut off by the end of the
// text, a member that is not there) and differs from null. Objects and arrays are shared: copying a
// value copies the reference, as the suite's dictionaries and collections are passed around.
class JsonValue
{
public:
    enum class Kind { Empty, Null, Boolean, Number, Text, Object, Array };

    JsonValue() = default;
    static JsonValue Null();
    static JsonValue FromBool(bool b);
    static JsonValue FromNumber(const Decimal &d);
    static JsonValue FromText(QString s);
    static JsonValue FromObject(std::shared_ptr<JsonObject> o);
    static JsonValue FromArray(std::shared_ptr<JsonArray> a);

    Kind kind() const { return Kind(m_valor.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Text; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }

    // Each answers a neutral value (false, zero, "", nullptr) for a value of another kind.
    bool toBool() const;
    Decimal toNumber() const;
    QString toText() const;
    JsonObject *object() const;
    JsonArray *array() const;

private:
    struct Nulo {
        bool operator==(const Nulo &) const { return true; }
    };
    std::variant<std::monostate, Nulo, bool, Decimal, QString, std::shared_ptr<JsonObject>,
                 std::shared_ptr<JsonArray>>
        m_valor;
};

// A JSON object: members kept in the order they were read, keys compared exactly (case matters),
// one member per key.
class JsonObject
{
public:
    struct Member {
        QString key;
        JsonValue value;
    };

    // False, and nothing added, when the key is already there.
    bool add(const QString &key, JsonValue value);
    // Adds the member or replaces the value of the one with that key.
    void set(const QString &key, JsonValue value);
    bool contains(const QString &key) const;
    // The member's value, or the empty value when there is none.
    JsonValue value(const QString &key) const;
    qsizetype count() const { return qsizetype(m_members.size()); }
    QStringList keys() const;
    const std::vector<Member> &members() const { return m_members; }

private:
    qsizetype find(const QString &key, size_t hash) const;
    void Reindexa(size_t cuantos);

    std::vector<Member> m_members;
    // Once an object is past a few members it keeps an open-addressing index, so that a large object
    // still finds its keys at once: the hash of each member's key, and slots holding member positions
    // (-1 for a free slot), at most half of them in use.
    std::vector<uint32_t> m_hashes;
    std::vector<int32_t> m_slots;
};

// A JSON array; positions are counted from 1.
class JsonArray
{
public:
    void append(JsonValue v) { m_items.push_back(std::move(v)); }
    qsizetype count() const { return qsizetype(m_items.size()); }
    // The element at `position` (1 to count), or the empty value outside that range.
    JsonValue at(qsizetype position) const;
    const std::vector<JsonValue> &items() const { return m_items; }

private:
    std::vector<JsonValue> m_items;
};
