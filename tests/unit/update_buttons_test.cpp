// The update window's buttons and the download hint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

using Opened = std::vector<std::string>;

class UpdateButtonsTest : public ProgramTest {
protected:
    // Shows the update window for a page with these further fields.
    void ShowWindow(const std::string& fields) {
        ServePage(GenuinePage(u8"3.1", fields));
        ASSERT_TRUE(Start());
        RunUntil(2500);
        ASSERT_TRUE(ui.IsVisible(ui::WindowId::Update));
    }
    ui::Unit AddressBox() { return updatewin::U(updatewin::组合框_下载地址); }
};

TEST_F(UpdateButtonsTest, GoToDownloadSiteOpensWhatTheBoxShows) {
    ShowWindow(PageField(u8"下载地址", u8"http://a.cn/1.zip*https://b.cn/2.zip"));
    ASSERT_TRUE(Click(updatewin::按钮2));
    ASSERT_TRUE(ui.ChooseComboItem(AddressBox(), 1));
    ASSERT_TRUE(Click(updatewin::按钮2));
    EXPECT_EQ(sys.opened, (Opened{"http://a.cn/1.zip", "https://b.cn/2.zip"}));
}

// Typed text goes to the shell unchanged: not trimmed, escaped or unescaped. A blank is no character of
// a web address, so a typed address with one opens nothing.
TEST_F(UpdateButtonsTest, TypedAddressOpensUnchanged) {
    ShowWindow("");
    ASSERT_EQ(ui.GetText(AddressBox()), "");
    ASSERT_TRUE(ui.TypeText(AddressBox(), "http://dl.orvane.com/new version.zip "));
    ASSERT_TRUE(Click(updatewin::按钮2));
    ASSERT_TRUE(ui.TypeText(AddressBox(), std::string(64, '\b') + "http://dl.orvane.com/new%20版本.zip"));
    ASSERT_EQ(ui.GetText(AddressBox()), "http://dl.orvane.com/new%20版本.zip");
    ASSERT_TRUE(Click(updatewin::按钮2));
    EXPECT_EQ(sys.opened, (Opened{"http://dl.orvane.com/new%20版本.zip"}));
}

TEST_F(UpdateButtonsTest, EmptyBoxOpensNothing) {
    ShowWindow("");
    ASSERT_TRUE(Click(updatewin::按钮2));
    ASSERT_TRUE(Click(updatewin::按钮_直接下载));  // no direct-download field either
    EXPECT_TRUE(sys.opened.empty());
    EXPECT_TRUE(ui.IsVisible(ui::WindowId::Update));
    EXPECT_TRUE(ui.messageBoxes.empty());
}

// The direct-download address is taken from the stored page on every click: its first field.
TEST_F(UpdateButtonsTest, DirectDownloadOpensTheFieldOfTheStoredPage) {
    ShowWindow(PageField(u8"直接下载", u8"http://dl.orvane.com/zdjs.zip") +
               PageField(u8"直接下载", u8"http://other.cn/x.zip"));
    ASSERT_TRUE(Click(updatewin::按钮_直接下载));
    ASSERT_TRUE(Click(updatewin::按钮_直接下载));
    EXPECT_EQ(sys.opened, (Opened{"http://dl.orvane.com/zdjs.zip", "http://dl.orvane.com/zdjs.zip"}));
}

TEST_F(UpdateButtonsTest, DirectDownloadWithoutEndMarkerOpensNothing) {
    ShowWindow(Utf8(u8"##直接下载A##http://dl.orvane.com/zdjs.zip"));
    ASSERT_TRUE(Click(updatewin::按钮_直接下载));
    EXPECT_TRUE(sys.opened.empty());
}

// The page comes over plain HTTP: only absolute web addresses are handed to the shell, so a page
// cannot start a program, open a local file or add arguments to the browser's command line.
struct AddressCase {
    const char* name;
    std::u8string address;
    bool opens;
};

class UnsafeAddressTest : public UpdateButtonsTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(UnsafeAddressTest, OpensOnlyWebAddresses) {
    const AddressCase& c = GetParam();
    ShowWindow(PageField(u8"直接下载", c.address) + PageField(u8"下载地址", c.address));
    ASSERT_TRUE(Click(updatewin::按钮_直接下载));
    ASSERT_TRUE(Click(updatewin::按钮2));
    const std::string address = Utf8(c.address);  // ASCII: the same bytes in GBK
    EXPECT_EQ(sys.opened, (c.opens ? Opened{address, address} : Opened{}));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UnsafeAddressTest,
    ::testing::Values(AddressCase{"Http", u8"http://dl.orvane.com/zdjs.zip", true},
                      AddressCase{"HttpsInCapitals", u8"HTTPS://dl.orvane.com/zdjs.zip", true},
                      AddressCase{"FileScheme", u8"file:///C:/Windows/System32/calc.exe", false},
                      AddressCase{"DrivePath", u8"C:\\Windows\\System32\\calc.exe", false},
                      AddressCase{"Script", u8"javascript:alert(1)", false},
                      AddressCase{"RelativePath", u8"setup.exe", false},
                      AddressCase{"NetworkShare", u8"\\\\server\\share\\setup.exe", false},
                      AddressCase{"QuotedArguments", u8"http://dl.orvane.com/\" --user-data-dir=\"C:\\x",
                                  false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

// The hint pops up at the pointer on every focus gain of the address box, by a click or by Tab, and
// stays until a key or mouse press.
TEST_F(UpdateButtonsTest, HintOnEveryFocusGainOfTheAddressBox) {
    ShowWindow(PageField(u8"下载地址", u8"http://a.cn/1.zip"));
    ASSERT_EQ(ui.Focused(ui::WindowId::Update)->index, updatewin::按钮2);
    EXPECT_TRUE(ui.balloons.empty());

    ui.cursor = {700, 400};
    ASSERT_TRUE(ui.PressTab(ui::WindowId::Update));  // 按钮2 -> the address box
    ASSERT_EQ(ui.balloons.size(), 1u);
    const ui::BalloonRecord& first = ui.balloons[0];
    EXPECT_EQ(first.balloon.window, ui::WindowId::Update);
    EXPECT_EQ(first.balloon.index, updatewin::气球提示框1);
    EXPECT_EQ(first.x, 700);  // where the pointer is, although the focus came from the keyboard
    EXPECT_EQ(first.y, 400);
    EXPECT_EQ(first.text, "你可以手动复制此下载地址到IE窗口打开！");
    EXPECT_EQ(first.icon, 0);
    EXPECT_FALSE(first.autoHide);
    RunUntil(60000);
    EXPECT_TRUE(ui.BalloonShowing(updatewin::U(updatewin::气球提示框1)));  // no time-out

    ASSERT_TRUE(ui.PressTab(ui::WindowId::Update));  // on to 按钮_直接下载: no hint
    EXPECT_EQ(ui.balloons.size(), 1u);
    ui.cursor = {820, 455};
    ASSERT_TRUE(ui.Focus(AddressBox()));  // a click into the box
    ASSERT_EQ(ui.balloons.size(), 2u);
    EXPECT_EQ(ui.balloons[1].x, 820);
    EXPECT_EQ(ui.balloons[1].y, 455);
}

}  // namespace
}  // namespace apptest
