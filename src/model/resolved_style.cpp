/*
 * Turns one resolved property into a declaration, and empties a style for reuse.
 */
#include "model/resolved_style.h"

namespace orvo {

std::unique_ptr<Declaration> ResolvedStyle::declaration(PropertyId id) const
{
    if (!has(id))
        return std::make_unique<Declaration>(PropertyId::None, std::string_view());
    return std::make_unique<Declaration>(id, value(id));
}

void ResolvedStyle::reset(std::string_view name)
{
    ownName_.assign(name);
    // Otherwise name() would still return the text of an earlier resetViewing.
    viewsName_ = false;
    clear();
}

} // namespace orvo
