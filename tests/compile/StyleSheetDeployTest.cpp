// A style-sheet deployment that fails leaves the site without style sheets: it is logged at
// Error with its reason and shown as the status line's error, nothing half-copied stays in the
// output folder, and the next deployment (every compile runs one) copies the style sheets whole.
#include "SiteFixture.h"

#include "support/LogCapture.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/engine/OutputHooks.h"
#include "tarnwick/utils/Fields.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarnwick;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

class ErrorRecorder : public engine::OutputHooks {
public:
    void setStatus(const std::string&) override {}
    void showStatusError(const std::string& message) override { errors.push_back(message); }
    void setBodyText(const std::string&) override {}
    void showError(const std::string&, const std::string&) override {}
    void showWarning(const std::string&, const std::string&) override {}
    void setPageErrorMessage(const std::string&) override {}

    std::vector<std::string> errors;
};

// A small tmpfs of its own, unmounted when the object goes (also when the test fails).
class SmallTmpfs {
public:
    explicit SmallTmpfs(const fs::path& at) : at_(at)
    {
        fs::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k") == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    // Writes a file until the file system has no room left.
    void fill(const fs::path& file) const
    {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC) << std::strerror(error);
    }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string error_;
};

class StyleSheetDeploy : public tarnwick::test::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        engine::installOutputHooks(&hooks_);
    }
    void TearDown() override
    {
        engine::installOutputHooks(nullptr);
        SiteFixture::TearDown();
    }

    fs::path css() const { return fs::path(config::config()->outputDirectory()) / "css"; }

    // The deployment fails with `reason` and says so; after `mend`, the next one copies the
    // template's style sheets whole.
    void expectReportedThenCopiedAfter(const std::string& reason, const std::function<void()>& mend,
                                       const std::vector<std::string>& files)
    {
        tarnwick::test::LogCapture log;
        std::string failure = compileHtml::deployAllTemplateCss();
        EXPECT_TRUE(failure.starts_with("style sheets of template \"Default\" not copied: ")) << failure;
        EXPECT_NE(failure.find(reason), std::string::npos) << failure;
        std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "error deployTemplateCss catch " + failure), 1)
            << ::testing::PrintToString(lines);
        EXPECT_EQ(hooks_.errors, std::vector<std::string>{failure});
        // Neither the target nor the temporary folder it was copied into.
        EXPECT_TRUE(fs::is_empty(css())) << fs::directory_iterator(css())->path();

        mend();
        hooks_.errors.clear();
        EXPECT_EQ(compileHtml::deployAllTemplateCss(), "");
        EXPECT_TRUE(hooks_.errors.empty());
        std::string templateCss = compileHtml::templateCssFolder(*db::templates::templatesGuiNode()->rows().front());
        for (const std::string& file : files)
            EXPECT_EQ(readFile(css() / "1" / file), readFile(templateCss + file)) << file;
    }

    ErrorRecorder hooks_;
};

}  // namespace

TEST_F(StyleSheetDeploy, AFullOutputFolderIsNamedAndTheNextDeploymentCopiesAgain)
{
    TempDir dir("full");
    SmallTmpfs disk(dir.path() / "html");
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.error()
                     << "); the unreadable template file shows the same report";
    set("outputDirectory", (dir.path() / "html").string() + "/");
    fs::create_directories(css());
    disk.fill(dir.path() / "html" / "filler");

    expectReportedThenCopiedAfter(
        "No space left on device", [&] { fs::remove(dir.path() / "html" / "filler"); },
        {"styles.css", "tarnwick-120.jpg"});
}

TEST_F(StyleSheetDeploy, AnUnreadableTemplateFileIsNamedAndTheNextDeploymentCopiesAgain)
{
    // A template whose css/ folder holds a file that opens but cannot be read: before, it was
    // copied as an empty style sheet.
    TempDir folder("template");
    fs::create_directories(folder.path() / "css");
    writeFile(folder.path() / "css" / "styles.css", "body { color: black; }");
    fs::create_symlink("/proc/self/mem", folder.path() / "css" / "print.css");
    setField(*db::templates::templatesGuiNode()->rows().front(), "locale", folder.str() + "/");
    fs::remove_all(css() / "1");

    expectReportedThenCopiedAfter(
        "cannot read " + (folder.path() / "css" / "print.css").string() + ": Input/output error",
        [&] {
            fs::remove(folder.path() / "css" / "print.css");
            writeFile(folder.path() / "css" / "print.css", "@media print { body { color: black; } }");
        },
        {"styles.css", "print.css"});
}
