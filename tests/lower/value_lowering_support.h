// Running lowerDeclaration on text, for the case tables: "property: value"
// in, the declarations out as "name: value; name: value", or "drop: " and
// the reason. Every declaration that comes out is also checked to be read
// by the filter's own declaration parser and to lower to itself again.
#pragma once

#include "value_lowering.h"

#include <deque>
#include <map>
#include <string>

namespace orvocss::lower::test {

struct Definitions {
    std::map<std::string, ComponentValues, std::less<>> values;
    std::deque<std::string> texts; // that the values' tokens refer to
    Definitions() = default;
    Definitions(std::initializer_list<std::pair<const char *, const char *>> list) {
        for (const auto &[name, value] : list)
            values[name] = parseComponentValues(value);
    }
    void define(const std::string &name, std::string text) {
        values[name] = parseComponentValues(texts.emplace_back(std::move(text)));
    }
    ValueScope scope() const {
        ValueScope s;
        s.customProperty = [this](std::string_view name) -> const ComponentValues * {
            const auto at = values.find(name);
            return at == values.end() ? nullptr : &at->second;
        };
        return s;
    }
};

struct Case {
    const char *property;
    const char *value;
    const char *expected; // "name: value; ..." or "drop: <part of the reason>"
};

// The declarations as text, or "drop: " and the reason.
std::string lowered(const Case &c, const ValueScope &scope, const LowerOptions &options = {});

// Runs a table: each row's result, with the checks named above.
void expectCases(std::initializer_list<Case> cases, const ValueScope &scope = {},
                 const LowerOptions &options = {});

} // namespace orvocss::lower::test
