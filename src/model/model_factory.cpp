#include <utility>

#include "model/stylesheet.h"

namespace orvo {
namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

} // namespace

const ModelFactory &ModelFactory::instance()
{
    static const ModelFactory factory;
    return factory;
}

std::unique_ptr<Declaration> ModelFactory::makeDeclaration(PropertyId id, std::string_view text) const
{
    // A view without data stands for a missing text: no declaration.
    if (text.data() == nullptr)
        return nullptr;
    // One pair of surrounding quotes goes, of either kind and not necessarily
    // matching; a lone quote leaves the empty text. Inner quotes stay.
    if (!text.empty() && isQuote(text.front()) && isQuote(text.back()))
        text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    std::string value(text);
    switch (id) {
    case PropertyId::BackgroundColor:
    case PropertyId::Color:
        return std::make_unique<ColorDecl>(id, std::move(value));
    case PropertyId::Display:
        return std::make_unique<DisplayDecl>(id, std::move(value));
    default:
        return std::make_unique<Declaration>(id, std::move(value));
    }
}

std::unique_ptr<Rule> ModelFactory::makeRule(SelectorList selectors, DeclarationList declarations) const
{
    return std::make_unique<Rule>(std::move(selectors), std::move(declarations));
}

std::unique_ptr<Selector> ModelFactory::makeSimpleSelector(std::string_view text) const
{
    return std::make_unique<SimpleSelector>(std::string(text));
}

std::unique_ptr<Selector> ModelFactory::makeWildcardSelector() const
{
    return std::make_unique<WildcardSelector>();
}

std::unique_ptr<Selector> ModelFactory::makeDotSelector(std::string_view element, std::string_view className) const
{
    return std::make_unique<DotSelector>(element, className);
}

std::unique_ptr<Selector> ModelFactory::makeHashSelector(std::string_view element, std::string_view idName) const
{
    return std::make_unique<HashSelector>(element, idName);
}

} // namespace orvo
