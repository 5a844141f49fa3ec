/*
 * Expands a terminal capability string with a small stack machine. It reads the text left to
 * right, copies plain bytes to the output, and runs each %-operation against a stack of 32-bit
 * integers, nine parameters and two banks of 26 variables. Conditionals work by skipping the
 * untaken branch in the text. Arithmetic wraps on overflow. The first bad operation ends the
 * expansion with a message instead of partial output.
 */
#include "term/expand_capability.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <proctor_shared/utf8.hpp>

namespace proctor {
namespace {

// Parameters beyond the ninth are dropped, and %p accepts only 1 through 9.
constexpr std::size_t parameter_count = 9;
// Caps width and precision, so padding cannot grow without bound; %4097d fails.
constexpr std::size_t max_field_size = 4096;

// Arithmetic goes through uint32_t, where overflow is defined, and back; the conversion to int32_t
// wraps modulo 2^32. So 2147483647 + 1 gives INT32_MIN.
std::int32_t wrapping(std::uint32_t value) { return static_cast<std::int32_t>(value); }
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// x y %<operation>: pushes x <operation> y.
std::int32_t binary_operation(char operation, std::int32_t x, std::int32_t y) {
    switch (operation) {
    case '+': return wrapping(bits(x) + bits(y));
    case '-': return wrapping(bits(x) - bits(y));
    case '*': return wrapping(bits(x) * bits(y));
    // Division by zero gives 0; INT32_MIN / -1 wraps around like the other operations.
    case '/': return y == 0 ? 0 : y == -1 ? wrapping(0u - bits(x)) : x / y;
    // A divisor of -1 always leaves remainder 0. Answering it directly avoids evaluating INT32_MIN
    // % -1.
    case 'm': return y == 0 || y == -1 ? 0 : x % y;
    case '&': return x & y;
    case '|': return x | y;
    case '^': return x ^ y;
    case '=': return x == y;
    case '>': return x > y;
    case '<': return x < y;
    case 'A': return x != 0 && y != 0;
    default: return x != 0 || y != 0;  // 'O'
    }
}

// How a number is printed by %d, %o, %x, %X and their forms with flags.
struct FormatSpec {
    bool left = false;       // "-": pad on the right
    bool plus = false;       // "+": sign on non-negative decimals
    bool space = false;      // " ": space before non-negative decimals
    bool alternate = false;  // "#": "0" before octal, "0x" before hexadecimal
    bool zero = false;       // leading "0" in the width: pad with zeros
    std::size_t width = 0;
    std::optional<std::size_t> precision;  // minimum number of digits
    char conversion = 'd';
};

// Builds the digits from the lowest up; the do loop makes zero give "0" rather than nothing.
std::string digits_of(std::uint32_t value, unsigned base, bool upper) {
    const char* digit_chars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), digit_chars[value % base]);
        value /= base;
    } while (value != 0);
    return digits;
}

std::string format_number(std::int32_t value, const FormatSpec& directive) {
    std::string sign;
    std::string prefix;
    std::string digits;
    switch (directive.conversion) {
    case 'd':
        // Negates through unsigned, so INT32_MIN gives 2147483648 instead of overflowing.
        digits = digits_of(value < 0 ? 0u - bits(value) : bits(value), 10, false);
        sign = value < 0 ? "-" : directive.plus ? "+" : directive.space ? " " : "";
        break;
    // Octal and hexadecimal print the two's-complement bits with no sign, so -1 gives 37777777777
    // or ffffffff.
    case 'o': digits = digits_of(bits(value), 8, false); break;
    default:
        digits = digits_of(bits(value), 16, directive.conversion == 'X');
        if (directive.alternate && value != 0) prefix = directive.conversion == 'X' ? "0X" : "0x";
        break;
    }
    if (directive.precision) {
        // Precision 0 prints the value zero as no digits at all, as printf does.
        if (*directive.precision == 0 && value == 0) digits.clear();
        if (digits.size() < *directive.precision) {
            digits.insert(0, *directive.precision - digits.size(), '0');
        }
    }
    // The octal alternate form adds a 0 only when the digits don't already start with one. So %#o
    // of 8 gives 010, and %#.0o of 0 gives 0 instead of nothing.
    if (directive.conversion == 'o' && directive.alternate && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");

    const std::size_t length = sign.size() + prefix.size() + digits.size();
    const std::size_t padding = directive.width > length ? directive.width - length : 0;
    if (directive.left) return sign + prefix + digits + std::string(padding, ' ');
    // Zero padding goes between the sign or prefix and the digits, and a precision turns it off.
    // So %05.2d of 7 gives three spaces and then 07.
    if (directive.zero && !directive.precision) return sign + prefix + std::string(padding, '0') + digits;
    return std::string(padding, ' ') + sign + prefix + digits;
}

// Holds all the state of one expansion: read position, parameters, variables, stack and output.
// expand_capability builds a fresh one for each call.
class Expander {
public:
    Expander(std::string_view text, std::span<const std::int32_t> parameters) : text_(text) {
        for (std::size_t i = 0; i < parameters.size() && i < parameter_count; ++i) parameters_[i] = parameters[i];
    }

    Expansion run() {
        while (!at_end()) {
            const char c = next();
            if (c != '%') {
                output_.push_back(c);
                continue;
            }
            // The first failing operation discards the output gathered so far and returns only its
            // message.
            if (auto error = operation()) return ExpansionError{std::move(*error)};
        }
        return std::move(output_);
    }

private:
    using Failure = std::optional<std::string>;

    bool at_end() const { return position_ >= text_.size(); }
    // Callers check at_end first; peek answers '\0' at the end instead of reading past it.
    char next() { return text_[position_++]; }
    char peek() const { return at_end() ? '\0' : text_[position_]; }

    // Reports an empty stack as false, so each operation can name that failure itself.
    bool pop(std::int32_t& value) {
        if (stack_.empty()) return false;
        value = stack_.back();
        stack_.pop_back();
        return true;
    }

    // One "%" operation; the "%" itself has been read.
    Failure operation() {
        if (at_end()) return "invalid format specifier";
        const char c = next();
        std::int32_t x = 0;
        std::int32_t y = 0;
        switch (c) {
        case '%': output_.push_back('%'); return {};
        case 'c':
            if (!pop(x)) return "stack is empty";
            if (x < 0 || x > 255) return "Formatting argument out of range";
            output_.push_back(static_cast<char>(x));
            return {};
        case 's':
            if (!pop(x)) return "stack is empty";
            // Only numbers live on the stack, so %s and %l always fail. They still pop first, so
            // that an empty stack is reported as such.
            return "non-number on stack with %s";
        case 'l':
            if (!pop(x)) return "stack is empty";
            return "a non-str was used with %l";
        case 'p': {
            const char digit = at_end() ? '\0' : next();
            if (digit < '1' || digit > '9') return "bad param number";
            stack_.push_back(parameters_[static_cast<std::size_t>(digit - '1')]);
            return {};
        }
        case 'P': {
            // Lower-case names select the dynamic bank and upper-case names the static one; both
            // start at 0 for every expansion.
            std::int32_t* variable = variable_named(at_end() ? '\0' : next());
            if (variable == nullptr) return "bad variable name in %P";
            if (!pop(*variable)) return "stack is empty";
            return {};
        }
        case 'g': {
            const std::int32_t* variable = variable_named(at_end() ? '\0' : next());
            if (variable == nullptr) return "bad variable name in %g";
            stack_.push_back(*variable);
            return {};
        }
        case '\'': return character_constant();
        case '{': return integer_constant();
        case '+':
        case '-':
        case '*':
        case '/':
        case 'm':
        case '&':
        case '|':
        case '^':
        case '=':
        case '>':
        case '<':
        case 'A':
        case 'O':
            // y is popped first because it was pushed last: %{7}%{2}%- gives 7 - 2 = 5.
            if (!pop(y) || !pop(x)) return "stack is empty";
            stack_.push_back(binary_operation(c, x, y));
            return {};
        case '!':
        case '~':
            if (!pop(x)) return "stack is empty";
            stack_.push_back(c == '!' ? x == 0 : ~x);
            return {};
        case 'i':
            // %i raises the stored first two parameters only, so any later %p1 and %p2 see the
            // raised values.
            parameters_[0] = wrapping(bits(parameters_[0]) + 1);
            parameters_[1] = wrapping(bits(parameters_[1]) + 1);
            return {};
        case '?':
        // %? and %; need no action. A false %t skips to the else part or the end, and a %e reached
        // by running through the then part skips to the matching %;.
        case ';': return {};
        case 't':
            if (!pop(x)) return "stack is empty";
            if (x == 0) skip_branch(true);
            return {};
        case 'e': skip_branch(false); return {};
        case 'd':
        case 'o':
        case 'x':
        case 'X': {
            FormatSpec directive;
            directive.conversion = c;
            return print_number(directive);
        }
        case ':':
        case '#':
        case ' ':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // Steps back so that formatted reads this flag or digit itself as part of the
            // directive.
            --position_;
            return formatted();
        default: return "unrecognized format option " + to_utf8_lossy(std::string_view(&c, 1));
        }
    }

    std::int32_t* variable_named(char name) {
        if (name >= 'a' && name <= 'z') return &dynamic_variables_[static_cast<std::size_t>(name - 'a')];
        if (name >= 'A' && name <= 'Z') return &static_variables_[static_cast<std::size_t>(name - 'A')];
        return nullptr;
    }

    // %'c': the byte c as a number.
    Failure character_constant() {
        // Needs the byte and then a closing quote. The byte is read as unsigned, so %'A' pushes 65
        // and high bytes give 128 to 255.
        if (text_.size() - position_ < 2 || text_[position_ + 1] != '\'') return "malformed character constant";
        stack_.push_back(static_cast<unsigned char>(text_[position_]));
        position_ += 2;
        return {};
    }

    // %{nn}: a non-negative decimal number.
    Failure integer_constant() {
        std::int64_t value = 0;
        bool any_digit = false;
        for (;;) {
            if (at_end()) return "bad int constant";
            const char c = next();
            // A } before any digit is an error, so %{} fails as a bad constant.
            if (c == '}' && any_digit) break;
            if (c < '0' || c > '9') return "bad int constant";
            value = value * 10 + (c - '0');
            // The value is checked after each digit in 64 bits, so it cannot overflow before the
            // test: %{2147483648} fails.
            if (value > INT32_MAX) return "int constant too large";
            any_digit = true;
        }
        stack_.push_back(static_cast<std::int32_t>(value));
        return {};
    }

    // %[[:]flags][width[.precision]][doxXs]
    Failure formatted() {
        FormatSpec directive;
        // After a colon the flags - and + are allowed too; without it only # and space are. A bare
        // %- or %+ is dispatched as arithmetic and never reaches here.
        if (peek() == ':') {
            next();
            for (;; next()) {
                const char flag = peek();
                if (flag == '-') directive.left = true;
                else if (flag == '+') directive.plus = true;
                else if (flag == '#') directive.alternate = true;
                else if (flag == ' ') directive.space = true;
                else break;
            }
        } else {
            for (;; next()) {
                const char flag = peek();
                if (flag == '#') directive.alternate = true;
                else if (flag == ' ') directive.space = true;
                else break;
            }
        }
        // A leading 0 sets zero padding and is then read as part of the width, so %05d has width
        // 5.
        if (peek() == '0') directive.zero = true;
        if (!field_size(directive.width)) return "format width overflow";
        if (peek() == '.') {
            next();
            directive.precision = 0;
            if (!field_size(*directive.precision)) return "format precision overflow";
        }
        if (at_end()) return "invalid format specifier";
        directive.conversion = next();
        if (directive.conversion == 's') {
            std::int32_t ignored = 0;
            if (!pop(ignored)) return "stack is empty";
            return "non-number on stack with %s";
        }
        if (directive.conversion != 'd' && directive.conversion != 'o' && directive.conversion != 'x' && directive.conversion != 'X') {
            return "invalid format specifier";
        }
        return print_number(directive);
    }

    // Reads decimal digits into `size`; false when they pass the largest field size.
    bool field_size(std::size_t& size) {
        while (peek() >= '0' && peek() <= '9') {
            size = size * 10 + static_cast<std::size_t>(next() - '0');
            if (size > max_field_size) return false;
        }
        return true;
    }

    Failure print_number(const FormatSpec& directive) {
        std::int32_t value = 0;
        if (!pop(value)) return "stack is empty";
        output_ += format_number(value, directive);
        return {};
    }

    // Moves past a branch that is not taken: to just after the %e that begins
    // the else part (when `to_else`) or the %; that ends the conditional,
    // stepping over nested conditionals.
    void skip_branch(bool to_else) {
        // depth counts conditionals opened inside the skipped part, so only a %e or %; at depth 0
        // belongs to this conditional.
        int depth = 0;
        while (!at_end()) {
            // A % as the last byte just ends the loop. %% is consumed as a pair, so its second %
            // is not mistaken for the start of an operation.
            if (next() != '%' || at_end()) continue;
            const char c = next();
            if (c == '?') {
                ++depth;
            } else if (c == ';') {
                // When no matching %; follows, the skip runs to the end of the text and the
                // expansion ends without error.
                if (depth == 0) return;
                --depth;
            } else if (c == 'e' && to_else && depth == 0) {
                return;
            }
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::array<std::int32_t, parameter_count> parameters_{};
    std::array<std::int32_t, 26> dynamic_variables_{};
    std::array<std::int32_t, 26> static_variables_{};
    std::vector<std::int32_t> stack_;
    std::string output_;
};

}  // namespace

Expansion expand_capability(std::string_view capability, std::span<const std::int32_t> parameters) {
    return Expander(capability, parameters).run();
}

}  // namespace proctor
