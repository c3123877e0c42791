// The main window laid out at 96 and at 192 DPI (wine's LogPixels, read by each program at its start): places
// and sizes in twips become pixels in proportion, fonts included.
#include <gtest/gtest.h>

#include "running_program.h"

namespace kvl::test {
namespace {

// The DPI the programs started while it lives get; the setting before it comes back after.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) {
        DWORD size = sizeof before_;
        hadValue_ = ::RegGetValueW(HKEY_CURRENT_USER, Key, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &before_,
                                   &size) == ERROR_SUCCESS;
        ::RegSetKeyValueW(HKEY_CURRENT_USER, Key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
    ~ScreenDpi() {
        if (hadValue_)
            ::RegSetKeyValueW(HKEY_CURRENT_USER, Key, L"LogPixels", REG_DWORD, &before_, sizeof before_);
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, L"LogPixels");
    }

private:
    static constexpr const wchar_t* Key = L"Control Panel\\Desktop";
    DWORD before_ = 0;
    bool hadValue_ = false;
};

RECT placeInClient(HWND window, HWND control) {
    RECT place = driver::screenRect(control);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

int pixels(int twips, int dpi) {
    return twips * dpi / 1440;
}

TEST(Dpi, TheMainWindowKeepsItsTwipsProportionsAt96And192Dpi) {
    struct Row {
        const char* name;
        int dpi;
    };
    std::vector<int> labelHeights;
    for (const Row row : {Row{"96 DPI", 96}, Row{"192 DPI", 192}}) {
        SCOPED_TRACE(row.name);
        ScreenDpi dpi(static_cast<DWORD>(row.dpi));
        RunningProgram program;
        HWND window = program.mainWindow();
        ASSERT_NE(window, nullptr);

        const RECT client = driver::clientScreenRect(window);
        EXPECT_EQ(client.right - client.left, pixels(6690, row.dpi));
        EXPECT_NEAR(client.bottom - client.top, pixels(1390, row.dpi), 1);
        struct Placed {
            int id;
            int left, top, width, height;
        };
        for (const Placed& placed : {Placed{MainId::CheckButton, 450, 810, 1230, 510},
                                     Placed{MainId::HelpButton, 5040, 810, 1230, 510},
                                     Placed{MainId::SourceBox, 1170, 90, 4110, 285},
                                     Placed{MainId::BrowseTarget, 5310, 450, 555, 285}}) {
            SCOPED_TRACE(placed.id);
            const RECT place = placeInClient(window, program.control(placed.id));
            EXPECT_NEAR(place.left, pixels(placed.left, row.dpi), 1);
            EXPECT_NEAR(place.top, pixels(placed.top, row.dpi), 1);
            EXPECT_NEAR(place.right - place.left, pixels(placed.width, row.dpi), 1);
            EXPECT_NEAR(place.bottom - place.top, pixels(placed.height, row.dpi), 1);
        }
        const RECT label = placeInClient(window, program.control(MainId::SourceLabel));
        labelHeights.push_back(label.bottom - label.top);
        if (row.dpi != 96)
            screenshot(window, std::string("main-window-") + std::to_string(row.dpi) + "dpi");
    }
    // The label sizes itself to its caption in its 12 point font: twice as high at twice the DPI.
    ASSERT_EQ(labelHeights.size(), 2u);
    EXPECT_GT(labelHeights[0], 10);
    EXPECT_NEAR(labelHeights[1], 2 * labelHeights[0], 2);
}

} // namespace
} // namespace kvl::test
