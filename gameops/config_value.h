#pragma once
// A remote-configuration value as the operations read it, and the boxed
// defaults registered before any server value is known.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace huebook {

// A default value: a boolean, a 64-bit integer or a text.
using BoxedValue = std::variant<bool, std::int64_t, std::string>;
using DefaultConfigs = std::map<std::string, BoxedValue, std::less<>>;

// One value with the four readings a remote setting offers. A reading that
// does not fit gives false, 0 or the empty text, never an error: a remote
// document must not be able to stop the game.
class IConfigValue {
public:
    virtual ~IConfigValue() = default;
    virtual bool BooleanValue() const = 0;
    virtual double DoubleValue() const = 0;
    virtual std::int64_t LongValue() const = 0;
    virtual std::string StringValue() const = 0;
};

// A value kept as text, read as the remote-configuration service reads its
// values: "1", "true", "t", "yes", "y" and "on" (any case) are true.
class TextConfigValue : public IConfigValue {
public:
    explicit TextConfigValue(std::string text = {}) : text_(std::move(text)) {}
    bool BooleanValue() const override;
    double DoubleValue() const override;
    std::int64_t LongValue() const override;
    std::string StringValue() const override { return text_; }

private:
    std::string text_;
};

// A boxed default, converted the general way: a boolean reads as 1 or 0, a
// number as its digits, a text as whatever it spells.
class BoxedConfigValue : public IConfigValue {
public:
    explicit BoxedConfigValue(BoxedValue value) : value_(std::move(value)) {}
    bool BooleanValue() const override;
    double DoubleValue() const override;
    std::int64_t LongValue() const override;
    std::string StringValue() const override;

private:
    BoxedValue value_;
};

// The text a boxed value is registered as ("true", "false", digits, the text).
std::string boxedText(const BoxedValue& value);

}  // namespace huebook
