#pragma once

#include <proctor/required_standard.hpp>

#include <array>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <proctor/owned_entry.hpp>
#include <proctor/registration.hpp>
#include <proctor/source_location.hpp>
#include <proctor/table_options.hpp>
#include <proctor/test_entry.hpp>

namespace proctor {

// The name a type has in the names of typed tests (see test_types). The
// fundamental types have theirs (int, unsigned long, long double, char8_t,
// std::nullptr_t as nullptr_t), and so do std::string, std::string_view,
// std::byte and their kin, without "std::". Any other type is given one:
//   template <> constexpr std::string_view proctor::type_name<geometry::Point> = "Point";
// A name is not empty and holds no "::", so that a test's name keeps the
// table's prefix as its suite (the JUnit classname, say). Names are composed
// for const, pointers, references, arrays and the common standard templates
// of named types: const char*, int[3], vector<Point>, map<string, int>,
// optional<double>, pair<int, char>, tuple<int, long>, array<int, 4>,
// unique_ptr<Point>; a name given to such a type wins over the composed one.
template <class T>
inline constexpr std::string_view type_name{};  // none: a type without a name has a null view

template <> inline constexpr std::string_view type_name<void> = "void";
template <> inline constexpr std::string_view type_name<bool> = "bool";
template <> inline constexpr std::string_view type_name<char> = "char";
template <> inline constexpr std::string_view type_name<signed char> = "signed char";
template <> inline constexpr std::string_view type_name<unsigned char> = "unsigned char";
template <> inline constexpr std::string_view type_name<wchar_t> = "wchar_t";
template <> inline constexpr std::string_view type_name<char8_t> = "char8_t";
template <> inline constexpr std::string_view type_name<char16_t> = "char16_t";
template <> inline constexpr std::string_view type_name<char32_t> = "char32_t";
template <> inline constexpr std::string_view type_name<short> = "short";
template <> inline constexpr std::string_view type_name<unsigned short> = "unsigned short";
template <> inline constexpr std::string_view type_name<int> = "int";
template <> inline constexpr std::string_view type_name<unsigned int> = "unsigned int";
template <> inline constexpr std::string_view type_name<long> = "long";
template <> inline constexpr std::string_view type_name<unsigned long> = "unsigned long";
template <> inline constexpr std::string_view type_name<long long> = "long long";
template <> inline constexpr std::string_view type_name<unsigned long long> = "unsigned long long";
template <> inline constexpr std::string_view type_name<float> = "float";
template <> inline constexpr std::string_view type_name<double> = "double";
template <> inline constexpr std::string_view type_name<long double> = "long double";
template <> inline constexpr std::string_view type_name<std::nullptr_t> = "nullptr_t";
template <> inline constexpr std::string_view type_name<std::byte> = "byte";
template <> inline constexpr std::string_view type_name<std::string> = "string";
template <> inline constexpr std::string_view type_name<std::wstring> = "wstring";
template <> inline constexpr std::string_view type_name<std::u8string> = "u8string";
template <> inline constexpr std::string_view type_name<std::u16string> = "u16string";
template <> inline constexpr std::string_view type_name<std::u32string> = "u32string";
template <> inline constexpr std::string_view type_name<std::string_view> = "string_view";
template <> inline constexpr std::string_view type_name<std::wstring_view> = "wstring_view";
template <> inline constexpr std::string_view type_name<std::u8string_view> = "u8string_view";
template <> inline constexpr std::string_view type_name<std::u16string_view> = "u16string_view";
template <> inline constexpr std::string_view type_name<std::u32string_view> = "u32string_view";

namespace detail {

template <class T>
inline constexpr bool always_false = false;

template <class T>
void append_type_name(std::string& text);

// The names of types that are not given one: composed from the names of
// their parts. The primary template is a type with neither.
template <class T>
struct ComposedTypeName {
    static void append(std::string&) {
        static_assert(always_false<T>,
                      "this type has no name for test names: give it one, e.g. "
                      "template <> constexpr std::string_view proctor::type_name<Point> = \"Point\";");
    }
};

template <class... Types>
void append_type_names(std::string& text) {
    bool first = true;
    ((text += first ? "" : ", ", first = false, append_type_name<Types>(text)), ...);
}

template <class... Arguments>
void append_template_name(std::string& text, std::string_view name) {
    text += name;
    text += '<';
    append_type_names<Arguments...>(text);
    text += '>';
}

template <class T>
struct ComposedTypeName<const T> {
    static void append(std::string& text) {
        // const binds to what is left of it: int* const, but const int.
        if constexpr (std::is_pointer_v<T>) {
            append_type_name<T>(text);
            text += " const";
        } else {
            text += "const ";
            append_type_name<T>(text);
        }
    }
};
template <class T>
struct ComposedTypeName<T*> {
    static void append(std::string& text) {
        append_type_name<T>(text);
        text += '*';
    }
};
template <class T>
struct ComposedTypeName<T&> {
    static void append(std::string& text) {
        append_type_name<T>(text);
        text += '&';
    }
};
template <class T>
struct ComposedTypeName<T&&> {
    static void append(std::string& text) {
        append_type_name<T>(text);
        text += "&&";
    }
};
template <class T, std::size_t size>
struct ComposedTypeName<T[size]> {
    static void append(std::string& text) {
        append_type_name<T>(text);
        text += '[' + std::to_string(size) + ']';
    }
};
template <class T, std::size_t size>
struct ComposedTypeName<std::array<T, size>> {
    static void append(std::string& text) {
        text += "array<";
        append_type_name<T>(text);
        text += ", " + std::to_string(size) + '>';
    }
};
template <class T>
struct ComposedTypeName<std::vector<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "vector"); }
};
template <class T>
struct ComposedTypeName<std::deque<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "deque"); }
};
template <class T>
struct ComposedTypeName<std::list<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "list"); }
};
template <class T>
struct ComposedTypeName<std::set<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "set"); }
};
template <class T>
struct ComposedTypeName<std::unordered_set<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "unordered_set"); }
};
template <class Key, class Value>
struct ComposedTypeName<std::map<Key, Value>> {
    static void append(std::string& text) { append_template_name<Key, Value>(text, "map"); }
};
template <class Key, class Value>
struct ComposedTypeName<std::unordered_map<Key, Value>> {
    static void append(std::string& text) { append_template_name<Key, Value>(text, "unordered_map"); }
};
template <class T>
struct ComposedTypeName<std::optional<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "optional"); }
};
template <class First, class Second>
struct ComposedTypeName<std::pair<First, Second>> {
    static void append(std::string& text) { append_template_name<First, Second>(text, "pair"); }
};
template <class... Types>
struct ComposedTypeName<std::tuple<Types...>> {
    static void append(std::string& text) { append_template_name<Types...>(text, "tuple"); }
};
template <class T>
struct ComposedTypeName<std::unique_ptr<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "unique_ptr"); }
};
template <class T>
struct ComposedTypeName<std::shared_ptr<T>> {
    static void append(std::string& text) { append_template_name<T>(text, "shared_ptr"); }
};

// A given name, else the composed one.
template <class T>
void append_type_name(std::string& text) {
    if constexpr (type_name<T>.data() != nullptr) {
        static_assert(!type_name<T>.empty(), "a type's name for test names is not empty");
        static_assert(type_name<T>.find("::") == std::string_view::npos,
                      "a type's name for test names holds no \"::\": the name before it is the tests' suite");
        text += type_name<T>;
    } else {
        ComposedTypeName<T>::append(text);
    }
}

// The callable of one type's test: the table's body, which every type
// shares, called for the type.
template <class T, class Body>
struct TypedCall {
    std::shared_ptr<Body> body;

    decltype(auto) operator()() {
        if constexpr (std::is_invocable_v<Body&, std::type_identity<T>>) {
            return (*body)(std::type_identity<T>{});
        } else {
            return body->template operator()<T>();
        }
    }
};

template <class T, class Body>
constexpr void check_typed_body() {
    constexpr bool tagged = std::is_invocable_v<Body&, std::type_identity<T>>;
    constexpr bool templated = requires(Body& body) { body.template operator()<T>(); };
    static_assert(tagged || templated,
                  "a typed test's body is a template called for each type: []<class T>() { ... }, or takes a "
                  "std::type_identity<T>: [](auto type) { using T = typename decltype(type)::type; ... }");
    if constexpr (tagged || templated) {
        using Result = decltype(std::declval<TypedCall<T, Body>&>()());
        static_assert(std::is_void_v<Result> || std::is_same_v<Result, int>,
                      "a typed test's body returns nothing or an int");
    }
}

}  // namespace detail

// The types of a table of typed tests, until it is registered: made by
// test_types, given modifiers that apply to every type, and registered when
// it becomes a Registration.
template <class Body, class... Types>
class [[nodiscard]] TypedTests : public detail::TableOptions<TypedTests<Body, Types...>> {
public:
    TypedTests(std::string_view prefix, Body body, SourceLocation where)
        : prefix_(prefix), body_(std::move(body)), where_(where) {}

    // Registers one test per type, named `prefix::TYPENAME`.
    operator Registration() && {
        detail::TableEntries table{"type", prefix_, where_, {}};
        table.entries.reserve(sizeof...(Types));
        const auto body = std::make_shared<Body>(std::move(body_));
        (add<Types>(table, body), ...);
        return Registration(std::move(table));
    }

private:
    template <class T>
    void add(detail::TableEntries& table, const std::shared_ptr<Body>& body) const {
        std::string name = prefix_ + "::";
        detail::append_type_name<T>(name);
        const TestEntry description =
            TestEntry{.name = name, .kind = this->kind()}.at(where_.file, where_.line, where_.column);
        OwnedEntry entry(description, detail::TypedCall<T, Body>{body});
        this->apply(entry);
        table.entries.push_back(std::move(entry));
    }

    std::string prefix_;
    Body body_;
    SourceLocation where_;
};

// One test per type of `Types`, each calling `body` for its type and named
// `prefix::TYPENAME` (see type_name):
//   const proctor::Registration absolute = proctor::test_types<int, long, double>("math::abs", []<class T>() {
//       proctor::check_equal(std::abs(T(-2)), T(2));
//   });
// registers math::abs::int, math::abs::long and math::abs::double. The body
// is a template called as body.template operator()<T>(), or takes a
// std::type_identity<T>; it returns nothing or an int. .with_kind(...),
// .ignored(...) and .should_fail(...) apply to every type. Two types of one
// list with the same name (int and std::int32_t, say) stop the program at
// start with status 101, naming the place of the call and the types
// (counted from 0).
template <class... Types, class Body>
TypedTests<std::decay_t<Body>, Types...> test_types(std::string_view prefix, Body&& body,
                                                    SourceLocation where = SourceLocation::current()) {
    (detail::check_typed_body<Types, std::decay_t<Body>>(), ...);
    return TypedTests<std::decay_t<Body>, Types...>(prefix, std::forward<Body>(body), where);
}

}  // namespace proctor
