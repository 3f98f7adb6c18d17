#include "corvel/text/markdown/Markdown.h"

#include <climits>

extern "C" {
#include <mkdio.h>
}

namespace corvel::text::markdown {

namespace {

// Every message starts with the converter's full class name, so a log line says where it
// came from.
[[noreturn]] void raise(const char* what)
{
    throw MarkdownException(std::string("corvel.text.markdown.Markdown.Markdown ") + what);
}

std::string headerText(const char* field)
{
    return field ? std::string(field) : std::string();
}

}  // namespace

void Markdown::DocumentDeleter::operator()(void* document) const noexcept
{
    mkd_cleanup(static_cast<MMIOT*>(document));
}

Markdown::Markdown(const std::string& text, std::uint32_t flags)
{
    // Discount takes the length as an int; a longer text cannot be handed over whole.
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        raise("convert mkd_string falied");
    document_.reset(mkd_string(text.c_str(), static_cast<int>(text.size()), flags));
    if (!document_)
        raise("convert mkd_string falied");
    // On failure the unique_ptr still releases the document while the exception leaves.
    if (mkd_compile(static_cast<MMIOT*>(document_.get()), flags) == 0)
        raise("mkd_compile failed");
}

Markdown::~Markdown() = default;

void Markdown::dispose() noexcept
{
    document_.reset();
}

std::string Markdown::html()
{
    if (!document_)
        raise("mkd_document failed");
    char* out = nullptr;
    int length = mkd_document(static_cast<MMIOT*>(document_.get()), &out);
    if (length < 0 || (length > 0 && out == nullptr))
        raise("mkd_document failed");
    // The buffer belongs to the document and need not end in a zero byte: copy by length.
    html_.assign(out ? out : "", static_cast<std::size_t>(length));
    return html_;
}

std::string Markdown::title() const
{
    return document_ ? headerText(mkd_doc_title(static_cast<MMIOT*>(document_.get()))) : std::string();
}

std::string Markdown::author() const
{
    return document_ ? headerText(mkd_doc_author(static_cast<MMIOT*>(document_.get()))) : std::string();
}

std::string Markdown::date() const
{
    return document_ ? headerText(mkd_doc_date(static_cast<MMIOT*>(document_.get()))) : std::string();
}

}  // namespace corvel::text::markdown
