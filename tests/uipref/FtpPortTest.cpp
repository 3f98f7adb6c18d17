// The FTP page takes a server on any TCP port: OK stores it, and the uploader reads it.
#include "PreferenceFixture.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/MainDialog.h"

using namespace uipref_test;
namespace cfg = tarnwick::config;

TEST_F(PreferenceTest, APortAboveTenThousandIsStoredWithOk)
{
    openDialog("FtpPage");
    type(page<tarnwick::preference::FtpPage>()->ftpPort->getTextControl(), "21000");
    dialog_->buttonPressed(tarnwick::preference::MainDialog::OK_ID);
    EXPECT_EQ(tarnwick::preference::MainDialog::shared(), nullptr);
    cfg::PreferenceStore file(cfg::siteStorePath());
    file.load();
    EXPECT_EQ(file.getString("ftpPort"), "21000");
    EXPECT_EQ(cfg::config()->ftpPort(), 21000);
}
