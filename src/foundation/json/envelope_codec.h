#pragma once

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace tessavane {

// One member of a control message after its "protocolVersion" and "kind": its key and how it is written and read.
template <typename Envelope> struct EnvelopeMember {
    const char* key;
    void (*put)(nlohmann::json& json, const char* key, const Envelope& envelope);
    void (*take)(const nlohmann::json& json, const char* key, Envelope& envelope);
};

namespace EnvelopeMembers {

template <typename Field> struct OptionalField;
template <typename Envelope, typename Value> struct OptionalField<std::optional<Value> Envelope::*> {
    using EnvelopeType = Envelope;
    using ValueType = Value;
};

template <auto Field> using EnvelopeOf = typename OptionalField<decltype(Field)>::EnvelopeType;
template <auto Field> using ValueOf = typename OptionalField<decltype(Field)>::ValueType;

// An optional member written by its value's to_json and read by its from_json. Absent writes no key; a missing or
// null key reads as absent.
template <auto Field> constexpr EnvelopeMember<EnvelopeOf<Field>> value(const char* key)
{
    using Envelope = EnvelopeOf<Field>;
    return {key,
            [](nlohmann::json& json, const char* name, const Envelope& envelope) {
                JSONFields::putIfPresent(json, name, envelope.*Field);
            },
            [](const nlohmann::json& json, const char* name, Envelope& envelope) {
                envelope.*Field = JSONFields::optionalValue<ValueOf<Field>>(json, name);
            }};
}

// An optional member written by `Encode` and read by `Decode`, absent as with `value`.
template <auto Field, nlohmann::json (*Encode)(const ValueOf<Field>&), ValueOf<Field> (*Decode)(const nlohmann::json&)>
constexpr EnvelopeMember<EnvelopeOf<Field>> coded(const char* key)
{
    using Envelope = EnvelopeOf<Field>;
    return {key,
            [](nlohmann::json& json, const char* name, const Envelope& envelope) {
                if (const auto& member = envelope.*Field) {
                    json[name] = Encode(*member);
                }
            },
            [](const nlohmann::json& json, const char* name, Envelope& envelope) {
                if (const auto* member = JSONFields::optional(json, name)) {
                    envelope.*Field = Decode(*member);
                }
            }};
}

// The required send time "sentAt", a date with milliseconds.
template <typename Envelope> constexpr EnvelopeMember<Envelope> sentAt()
{
    return {"sentAt",
            [](nlohmann::json& json, const char* name, const Envelope& envelope) {
                json[name] = JSONCoding::encodeDate(envelope.sentAt);
            },
            [](const nlohmann::json& json, const char* name, Envelope& envelope) {
                envelope.sentAt = JSONFields::requiredDate(json, name);
            }};
}

// The envelope with `payload` in its optional member: how a message that carries one payload is made.
template <auto Field> EnvelopeOf<Field> carrying(EnvelopeOf<Field> envelope, ValueOf<Field> payload)
{
    envelope.*Field = std::move(payload);
    return envelope;
}

} // namespace EnvelopeMembers

// The codec of a control message: the required integer "protocolVersion" and the kind "kind" by its names, then the
// members of the table. Decoding reads them in that order and throws JSONCoding::DecodingError at the first fault;
// keys the table does not name are ignored.
template <typename Envelope, typename Kind, std::size_t KindCount, std::size_t MemberCount> class EnvelopeCodec {
public:
    constexpr EnvelopeCodec(const EnumNames<Kind, KindCount>& kinds,
                            const EnvelopeMember<Envelope> (&members)[MemberCount])
        : m_kinds(kinds)
    {
        for (std::size_t index = 0; index < MemberCount; ++index) {
            m_members[index] = members[index];
        }
    }

    nlohmann::json encode(const Envelope& envelope) const
    {
        nlohmann::json json = nlohmann::json::object();
        json["protocolVersion"] = envelope.protocolVersion;
        json["kind"] = m_kinds.encode(envelope.kind);
        for (const auto& member : m_members) {
            member.put(json, member.key, envelope);
        }
        return json;
    }

    Envelope decode(const nlohmann::json& json) const
    {
        Envelope envelope;
        envelope.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
        envelope.kind = m_kinds.decode(JSONFields::required(json, "kind"));
        for (const auto& member : m_members) {
            member.take(json, member.key, envelope);
        }
        return envelope;
    }

private:
    EnumNames<Kind, KindCount> m_kinds;
    std::array<EnvelopeMember<Envelope>, MemberCount> m_members{};
};

// `envelopeCodec<Envelope>(kindNames, {EnvelopeMembers::sentAt<Envelope>(), ...})`, the counts taken from the tables.
template <typename Envelope, typename Kind, std::size_t KindCount, std::size_t MemberCount>
constexpr EnvelopeCodec<Envelope, Kind, KindCount, MemberCount>
envelopeCodec(const EnumNames<Kind, KindCount>& kinds, const EnvelopeMember<Envelope> (&members)[MemberCount])
{
    return EnvelopeCodec<Envelope, Kind, KindCount, MemberCount>(kinds, members);
}

} // namespace tessavane
