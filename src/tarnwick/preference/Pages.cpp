/*
 * Maps each preference node id to a factory of its page class; the map is built once, on the first
 * call, and each factory makes a new page every time it is called.
 */
#include "tarnwick/preference/Pages.h"

#include "tarnwick/preference/AboutPage.h"
#include "tarnwick/preference/AuthorsPage.h"
#include "tarnwick/preference/EntryPage.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/HtmlPage.h"
#include "tarnwick/preference/LinkPage.h"
#include "tarnwick/preference/SitesPage.h"
#include "tarnwick/preference/TemplatesPage.h"
#include "tarnwick/preference/html/BannerFooterPage.h"
#include "tarnwick/preference/html/BannerHeaderPage.h"
#include "tarnwick/preference/html/EntryContentPage.h"
#include "tarnwick/preference/html/HtmlHeadPage.h"
#include "tarnwick/preference/html/SidebarPage.h"

#include <map>
#include <memory>

namespace tarnwick::preference {

namespace {

// make returns a lambda without captures that builds a fresh shared Page, so each page class needs
// a default constructor.
template <class Page>
platform::toolkit::PreferenceNode::PageFactory make()
{
    return [] { return std::make_shared<Page>(); };
}

}  // namespace

platform::toolkit::PreferenceNode::PageFactory pageFactory(const std::string& nodeId)
{
    // Keys are node ids, not always class names: Html makes HtmlPage and About makes AboutPage.
    static const std::map<std::string, platform::toolkit::PreferenceNode::PageFactory> factories = {
        {"GeneralPage", make<GeneralPage>()},
        {"EntryPage", make<EntryPage>()},
        {"LinkPage", make<LinkPage>()},
        {"SitesPage", make<SitesPage>()},
        {"AuthorsPage", make<AuthorsPage>()},
        {"TemplatesPage", make<TemplatesPage>()},
        {"FtpPage", make<FtpPage>()},
        {"Html", make<HtmlPage>()},
        {"HtmlHeadPage", make<html::HtmlHeadPage>()},
        {"BannerHeaderPage", make<html::BannerHeaderPage>()},
        {"EntryContentPage", make<html::EntryContentPage>()},
        {"SidebarPage", make<html::SidebarPage>()},
        {"BannerFooterPage", make<html::BannerFooterPage>()},
        {"About", make<AboutPage>()},
    };
    auto it = factories.find(nodeId);
    // An unknown id yields a null factory, which the caller must check before calling it.
    return it == factories.end() ? nullptr : it->second;
}

}  // namespace tarnwick::preference
