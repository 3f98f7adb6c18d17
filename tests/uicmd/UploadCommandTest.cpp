// The Upload command: its refusals (an upload already running, incomplete FTP settings).
#include "CommandTest.h"

#include "tarnwick/Actions.h"

using namespace uicmd_test;
using namespace tarnwick;

namespace {

class UploadCommand : public CommandTest {};

}  // namespace

TEST_F(UploadCommand, IncompleteSettingsOpenTheFtpPageUnlessAnUploadRuns)
{
    // A new site has no FTP settings.
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "FtpPage");

    setUploadBusy(true);
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "");
    setUploadBusy(false);
}
