// One Markdown text turned into HTML by the Discount library. The constructor compiles the
// text at once; html() renders it and may be called as often as wanted; the Discount
// document is released by dispose() or by the destructor, exactly once, and also when the
// constructor fails after Discount made the document. Not copyable or movable: it owns the
// document. Failures are thrown as MarkdownException and never logged here.
#pragma once

#include "corvel/core/Exception.h"

#include <cstdint>
#include <memory>
#include <string>

namespace corvel::text::markdown {

class MarkdownException : public corvel::core::TextException {
public:
    explicit MarkdownException(const std::string& message) : TextException(message) {}
};

class Markdown {
public:
    // flags are Discount's own option bits (MKD_NOHEADER and the others from mkdio.h), passed
    // unchanged to both mkd_string and mkd_compile.
    Markdown(const std::string& text, std::uint32_t flags);
    ~Markdown();
    Markdown(const Markdown&) = delete;
    Markdown& operator=(const Markdown&) = delete;

    // Releases the document; a second call does nothing.
    void dispose() noexcept;

    // Renders the document and returns (and keeps) a copy of exactly the bytes Discount
    // reports. Throws MarkdownException when Discount fails or the object is disposed.
    std::string html();
    std::string toString() { return html(); }

    // The document's header fields ("%" lines), the empty text when there are none (always
    // so under MKD_NOHEADER) or after dispose().
    std::string title() const;
    std::string author() const;
    std::string date() const;

private:
    struct DocumentDeleter {
        void operator()(void* document) const noexcept;
    };
    std::unique_ptr<void, DocumentDeleter> document_;
    std::string html_;
};

}  // namespace corvel::text::markdown
