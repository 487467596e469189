#include "LoginAddress.h"
#include "PlatformSerialNumber.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
Settings sampleSettings()
{
    Settings settings = Settings::defaults();
    settings.examServiceOrigin = "https://sinav.example.org";
    settings.clientKey = "467bb261-9abf-4b71-b81b-2a34a790d92d";
    return settings;
}

TEST(LoginAddress, JoinsOriginSerialAndKeyWithoutEncoding)
{
    const struct {
        std::optional<std::string> serial;
        std::string expected;
    } cases[] = {
        {"C02XK1ABJG5H", "https://sinav.example.org/login/login?param=C02XK1ABJG5H&xppKey=467bb261-9abf-4b71-b81b-2a34a790d92d"},
        {std::nullopt, "https://sinav.example.org/login/login?param=Unknown&xppKey=467bb261-9abf-4b71-b81b-2a34a790d92d"},
        {"", "https://sinav.example.org/login/login?param=&xppKey=467bb261-9abf-4b71-b81b-2a34a790d92d"},
        {"A B&c", "https://sinav.example.org/login/login?param=A B&c&xppKey=467bb261-9abf-4b71-b81b-2a34a790d92d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeLoginAddress(sampleSettings(), c.serial), c.expected);
}

TEST(LoginAddress, TheLogNeverShowsTheClientKey)
{
    const auto logged = loginAddressForLog(makeLoginAddress(sampleSettings(), "SERIAL"));
    EXPECT_EQ(logged, "https://sinav.example.org/login/login?param=SERIAL&xppKey=********-****-****-****-********d92d");
    EXPECT_EQ(logged.find("467bb261"), std::string::npos);
}

TEST(PlatformSerialNumber, FirstReadableSourceTrimmed)
{
    TempFolder temp;
    const auto dmi = writeFile(temp / "product_serial", "  C02XK1ABJG5H\n");
    const auto deviceTree = writeFile(temp / "serial-number", std::string("10000000abcd\0", 13));
    const auto blank = writeFile(temp / "blank", " \n");

    EXPECT_EQ(PlatformSerialNumber::read({dmi, deviceTree}), "C02XK1ABJG5H");
    EXPECT_EQ(PlatformSerialNumber::read({temp / "unreadable", deviceTree}), "10000000abcd");
    EXPECT_EQ(PlatformSerialNumber::read({blank}), "");
    EXPECT_EQ(PlatformSerialNumber::read({temp / "none"}), std::nullopt);
}
}
