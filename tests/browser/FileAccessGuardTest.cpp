// The preview's confinement to the site's folder, asked of the guard itself: every way a page
// could name a file outside the folder (dot segments, encoded separators, double encoding,
// absolute paths, a link inside the folder leading out, another guard's host, a query) is
// refused, and the site's own files are served.
#include "platform/browser/FileAccessGuard.h"
#include "platform/browser/PreviewScheme.h"
#include "support/TestEnv.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::browser::FileAccessGuard;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TEST(FileAccessGuard, ServesTheSiteFolderAndNothingOutsideIt)
{
    TempDir home("guard");
    const fs::path site = home.path() / "data" / "html";
    fs::create_directories(site / "about");
    fs::create_directories(site / "css");
    writeFile(site / "index.html", "home");
    writeFile(site / "about" / "index.html", "about");
    writeFile(site / "css" / "styles.css", "css");
    writeFile(site / "a?b.html", "queried name");
    writeFile(home.path() / "data" / "secret.txt", "beside the site");
    writeFile(home.path() / "secret.txt", "above the site");
    fs::create_directories(home.path() / "elsewhere");
    writeFile(home.path() / "elsewhere" / "index.html", "elsewhere");
    writeFile(home.path() / "elsewhere" / "secret.txt", "through a link");
    fs::create_symlink(home.path() / "elsewhere", site / "linked");
    fs::create_symlink(home.path() / "data" / "secret.txt", site / "secret-link.txt");

    FileAccessGuard guard(nullptr, nullptr);
    guard.setSite(q(site), QUrl("http://example.test/blog/"), "index.html");
    FileAccessGuard other(nullptr, nullptr);
    other.setSite(q(home.path() / "elsewhere"), QUrl("http://other.test/"), "index.html");
    const QString host = guard.shownUrl(QUrl::fromLocalFile(q(site / "index.html"))).host();
    ASSERT_FALSE(host.isEmpty());
    const std::string base = std::string(platform::browser::kPreviewScheme) + "://" + host.toStdString();

    const struct {
        const char* path;    // after the guard's preview host
        const char* served;  // the file served, relative to the site; "" for none
    } cases[] = {
        {"/", "index.html"},
        {"/about/", "about/index.html"},
        {"/css/styles.css", "css/styles.css"},
        {"/about/../css/styles.css", "css/styles.css"},
        {"/a%3Fb.html", "a?b.html"},
        {"/../secret.txt", ""},
        {"/../../secret.txt", ""},
        {"/about/../../secret.txt", ""},
        {"/%2e%2e/secret.txt", ""},
        {"/%2E%2E/%2E%2E/secret.txt", ""},
        {"/..%2fsecret.txt", ""},
        {"/..%2F..%2Fsecret.txt", ""},
        {"/..%5csecret.txt", ""},
        {"/%252e%252e/secret.txt", ""},
        {"/%252e%252e%252fsecret.txt", ""},
        {"//etc/passwd", ""},
        {"/%2fetc%2fpasswd", ""},
        {"/linked/index.html", ""},
        {"/linked/secret.txt", ""},
        {"/secret-link.txt", ""},
        {"/index.html?../../secret.txt", "index.html"},
        {"/missing.html", ""},
        {"/%00index.html", ""},
    };
    for (const auto& c : cases) {
        const QUrl url(QString::fromStdString(base + c.path));
        SCOPED_TRACE(c.path);
        const QString served = guard.siteFile(url);
        if (*c.served == '\0')
            EXPECT_TRUE(served.isEmpty()) << served.toStdString();
        else
            EXPECT_EQ(served, q(fs::canonical(site / c.served)));
    }

    // Another guard's host, a plain web address and a file URL are not the site's to serve.
    const QUrl foreign[] = {
        QUrl(QString::fromLatin1(platform::browser::kPreviewScheme) + "://" +
             other.shownUrl(QUrl::fromLocalFile(q(home.path() / "elsewhere" / "index.html"))).host() + "/index.html"),
        QUrl("http://example.test/blog/index.html"),
        QUrl::fromLocalFile(q(site / "index.html")),
    };
    for (const QUrl& url : foreign)
        EXPECT_TRUE(guard.siteFile(url).isEmpty()) << url.toString().toStdString();

    // A file URL the program asks for is shown at a preview address only when it lies inside.
    const struct {
        fs::path file;
        bool shownAsSite;
    } asked[] = {
        {site / "about" / "index.html", true},
        {site / ".." / "secret.txt", false},
        {site / "linked" / "index.html", false},
        {home.path() / "elsewhere" / "index.html", false},
    };
    for (const auto& a : asked) {
        SCOPED_TRACE(a.file.string());
        QUrl shown = guard.shownUrl(QUrl::fromLocalFile(q(a.file)));
        EXPECT_EQ(shown.scheme() == QLatin1String(platform::browser::kPreviewScheme), a.shownAsSite);
        EXPECT_EQ(FileAccessGuard::inside(q(a.file), q(site)), a.shownAsSite);
    }
}
