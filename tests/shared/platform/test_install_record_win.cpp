// The installer's record in the user's apps list, in the registry of the test
// run's own Wine prefix (or Windows user), under a key of the tests' own.
#include "shared/platform/install_record.h"
#include "tests/support/temp_dir.h"

#include <cwctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <windows.h>

namespace brenmoor::platform {
namespace {

using testing::TempDir;

constexpr const wchar_t* TEST_KEY = L"Software\\BrenmoorVantorTests\\InstallRecord";
constexpr std::string_view TEST_KEY_UTF8 = "Software\\BrenmoorVantorTests\\InstallRecord";

void set_text(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TEST_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

std::optional<std::wstring> shown_version() {
    wchar_t text[256] = {};
    DWORD bytes = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, TEST_KEY, L"DisplayVersion", RRF_RT_REG_SZ, nullptr, text,
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(text);
}

bool key_exists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TEST_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return text;
}

class InstallRecord : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BrenmoorVantorTests"); }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BrenmoorVantorTests");
    }

    TempDir installed;
    std::filesystem::path executable = installed.path() / "Brenmoor-Vantor.exe";
};

TEST_F(InstallRecord, TheInstalledCopyShowsItsOwnVersion) {
    // The folder as the installer may have spelt it: another letter case and
    // a trailing separator.
    for (const std::wstring& location :
         {installed.path().wstring(), upper(installed.path().wstring()) + L"\\"}) {
        SCOPED_TRACE(std::filesystem::path(location).string());
        set_text(L"InstallLocation", location);
        set_text(L"DisplayVersion", L"1.1.0");
        EXPECT_TRUE(refresh_install_record(executable, "1.2.0", TEST_KEY_UTF8));
        EXPECT_EQ(shown_version(), L"1.2.0");
        // Once in step, a further start leaves it as it is.
        EXPECT_TRUE(refresh_install_record(executable, "1.2.0", TEST_KEY_UTF8));
        EXPECT_EQ(shown_version(), L"1.2.0");
    }
}

TEST_F(InstallRecord, ACopyElsewhereLeavesTheRecordAlone) {
    TempDir portable;
    set_text(L"InstallLocation", installed.path().wstring());
    set_text(L"DisplayVersion", L"1.1.0");
    EXPECT_FALSE(
        refresh_install_record(portable.path() / "Brenmoor-Vantor.exe", "1.3.0", TEST_KEY_UTF8));
    EXPECT_EQ(shown_version(), L"1.1.0");
}

TEST_F(InstallRecord, ARecordWithoutAFolderIsNotClaimed) {
    set_text(L"DisplayVersion", L"1.1.0");
    EXPECT_FALSE(refresh_install_record(executable, "1.2.0", TEST_KEY_UTF8));
    EXPECT_EQ(shown_version(), L"1.1.0");
}

TEST_F(InstallRecord, NoRecordIsMadeWhereTheInstallerMadeNone) {
    EXPECT_FALSE(refresh_install_record(executable, "1.2.0", TEST_KEY_UTF8));
    EXPECT_FALSE(key_exists());
}

} // namespace
} // namespace brenmoor::platform
