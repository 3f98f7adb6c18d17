// Translation lookups, link lists, dates in the site's culture, and the output hooks through
// which the engine reaches the window.
//
// The dictionaries are chosen by the site setting "siteLocale", read anew at every call, so a
// site switch changes the language of the next lookup. A missing dictionary or key is no
// failure: the key itself is the answer. The output hooks forward to the OutputHooks installed
// by the main window (tarnwick/engine/OutputHooks.h) and do nothing while none is installed.
// User-interface thread only.
#pragma once

#include "tarnwick/Utils.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace tarnwick {

// The site-text / interface dictionary of the site's culture; null when none was loaded (or
// before the configuration exists). Valid until the configuration object goes.
const std::map<std::string, std::string>* siteTextDictionary();
const std::map<std::string, std::string>* uiDictionary();

// Interface texts (labels, tooltips, messages) and texts written into the site.
std::string tr(const std::string& key);
std::string trSite(const std::string& key);

// "name=address" lines (LF or CR LF) to concatenated <li><a href="address" target="_blank">
// name</a></li> items: lines trimmed, empty, "#" and "="-less lines skipped, split at the first
// "=". The address is attribute-escaped; the name is the author's own HTML and stays raw.
std::string linksToHtml(const std::string& text);
std::string navToHtml(const std::string& text);

// The record's "created_on" / "modified_on" (ISO 8601 local time, "2008-05-05T13:45:07")
// written with a layout such as "{:dd MMM yyyy}" or "{:g}" in the site's culture: literal text
// around one "{:pattern}" placeholder ("{{" and "}}" stand for braces). The pattern is an ICU
// date pattern, or one of the letters d D t T f F g G for the culture's standard short and
// long forms; "{}" is "G". An empty or unreadable stored text gives the empty text. Throws
// std::invalid_argument "Culture name <name> is not supported." for a culture the locale
// data does not know, and for a layout with an unmatched brace.
std::string formatCreatedOn(const std::string& layout, const RowMap& record);
std::string formatModifiedOn(const std::string& layout, const RowMap& record);

// The texts joined with single blanks.
std::string joinTexts(std::initializer_list<std::string_view> texts);

namespace detail {
void setStatusLine(const std::string& text);
void setPageError(const std::string& text);
void traceLine(std::initializer_list<std::string_view> texts, bool error);
}  // namespace detail

// The status line's message: the texts joined with blanks; no text clears it.
template <typename... Texts>
void setStatus(const Texts&... texts)
{
    detail::setStatusLine(joinTexts({std::string_view(texts)...}));
}

// The status line's error message with the error image.
void showStatusError(const std::string& message);
// Replaces the body editor's text; its modify listener runs as after typing.
void setBodyText(const std::string& text);
// Modal boxes on the main window; return when closed.
void showError(const std::string& message, const std::string& caption);
void showWarning(const std::string& message, const std::string& caption);

// The open preference dialog's page error: the texts joined with blanks.
template <typename... Texts>
void setPageErrorMessage(const Texts&... texts)
{
    detail::setPageError(joinTexts({std::string_view(texts)...}));
}

// Diagnostics: the texts joined with blanks as one line on standard output. traceOut is for
// routine traces and writes nothing else; traceError puts "error: " first and, so that a
// failure is never only on a console, also writes the line as an Error entry of the log. No
// text writes nothing.
template <typename... Texts>
void traceOut(const Texts&... texts)
{
    detail::traceLine({std::string_view(texts)...}, false);
}

template <typename... Texts>
void traceError(const Texts&... texts)
{
    detail::traceLine({std::string_view(texts)...}, true);
}

}  // namespace tarnwick
