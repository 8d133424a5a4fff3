// The preview page in headless Chromium: what its script measures, and that
// it runs without a console error. Each test skips where Chromium is not
// installed (CTest label "browser").
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "browser.h"
#include "preview.h"
#include "tool_error.h"

using namespace orvotool;

namespace {

#define REQUIRE_CHROMIUM()                                              \
    do {                                                                \
        if (!findChromium()) GTEST_SKIP() << "Chromium is not installed"; \
    } while (0)

nlohmann::json measure(const PreviewSheets &sheets) { return measurePage(previewPage(sheets), 120); }

const nlohmann::json *styleNamed(const nlohmann::json &result, const std::string &name) {
    for (const auto &s : result["styles"])
        if (s["name"] == name) return &s;
    return nullptr;
}

std::string article() {
    std::ifstream in(ORVOCSS_SOURCE_DIR "/examples/article.css", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BrowserFidelity, KeepsFontSizeExactlyAndLosesTextTransform) {
    REQUIRE_CHROMIUM();
    // 13px is 9.75pt in the record; the import has no use for text-transform.
    // A div has no default margins that the round trip's margin would change.
    const nlohmann::json result =
        measure(previewSheetsFromBytes("div.k { font-size: 13px; text-transform: uppercase }\n", "auto", "k.css"));
    EXPECT_EQ(result["pairs"], 2);
    EXPECT_EQ(result["kept"], 1);
    EXPECT_EQ(fidelityText(result), "fidelity 50% (kept 1 of 2 pairs)\nlost most:\n  text-transform: 1 of 1 pairs lost\n");
    const nlohmann::json *k = styleNamed(result, "div.k");
    ASSERT_NE(k, nullptr);
    ASSERT_EQ((*k)["differences"].size(), 1u);
    EXPECT_EQ((*k)["differences"][0]["property"], "text-transform");
    EXPECT_EQ((*k)["differences"][0]["original"], "uppercase");
    EXPECT_EQ((*k)["differences"][0]["roundTrip"], "none");
    EXPECT_TRUE((*k)["rounded"].empty()) << (*k)["rounded"].dump(); // font-size to the same text, not within 0.5px
}

TEST(BrowserFidelity, LoweringKeepsWhatTheDialectDrops) {
    REQUIRE_CHROMIUM();
    // The custom property on :root reaches the sample as it reaches a page's
    // elements; the filter drops var() and rem, the lowering resolves them.
    const std::string css = ":root { --gap: 1rem }\ndiv.r { margin-left: var(--gap) }\n";
    const nlohmann::json plain = measure(previewSheetsFromBytes(css, "auto", "r.css"));
    EXPECT_EQ(fidelityText(plain), "fidelity 0% (kept 0 of 1 pairs)\nlost most:\n  margin-left: 1 of 1 pairs lost\n");
    LowerChoice lower;
    lower.enabled = true;
    const nlohmann::json lowered = measure(previewSheetsFromBytes(css, "auto", "r.css", lower));
    EXPECT_EQ(fidelityText(lowered), "fidelity 100% (kept 1 of 1 pairs)\n");
}

TEST(BrowserFidelity, FontFamilyIsJudgedByTheFaceItRenders) {
    REQUIRE_CHROMIUM();
    // A list whose first name is installed nowhere renders its generic
    // family's face, as that family alone does: kept, and the details keep
    // both lists. A face that is missing renders the default face, not the
    // monospace one the original shows: lost. (The font size is set because
    // the browser shrinks a lone "monospace" to 13px.)
    PreviewSheets sheets = previewSheetsFromBytes(
        "div { font-size: 16px }\n"
        "div.same { font-family: 'No Such Face Anywhere', monospace }\n"
        "div.lost { font-family: monospace }\n", "auto", "f.css");
    sheets.roundTripCss = "div { font-size: 16px }\ndiv.same { font-family: monospace }\n"
                          "div.lost { font-family: 'No Such Face Anywhere' }\n";
    const nlohmann::json result = measure(sheets);
    EXPECT_EQ(fidelityText(result), "fidelity 50% (kept 1 of 2 pairs)\nlost most:\n  font-family: 1 of 2 pairs lost\n");
    const nlohmann::json *same = styleNamed(result, "div.same");
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE((*same)["differences"].empty()) << (*same)["differences"].dump();
    ASSERT_EQ((*same)["rounded"].size(), 1u);
    EXPECT_EQ((*same)["rounded"][0]["original"], "\"No Such Face Anywhere\", monospace");
    EXPECT_EQ((*same)["rounded"][0]["roundTrip"], "monospace");
    const nlohmann::json *lost = styleNamed(result, "div.lost");
    ASSERT_NE(lost, nullptr);
    ASSERT_EQ((*lost)["differences"].size(), 1u);
    EXPECT_EQ((*lost)["differences"][0]["roundTrip"], "\"No Such Face Anywhere\"");
}

TEST(BrowserFidelity, SheetAgainstItselfKeepsEverything) {
    REQUIRE_CHROMIUM();
    PreviewSheets sheets = previewSheetsFromBytes(article(), "auto", "article.css");
    sheets.roundTripCss = sheets.originalCss;
    const nlohmann::json result = measure(sheets);
    EXPECT_GT(result["pairs"].get<int>(), 50);
    EXPECT_EQ(result["kept"], result["pairs"]);
    EXPECT_EQ(result["fidelity"], 100);
    EXPECT_EQ(result["added"], 0);
    for (const auto &s : result["styles"]) EXPECT_TRUE(s["differences"].empty()) << s.dump();
}

TEST(BrowserFidelity, PageRunsWithoutConsoleErrors) {
    REQUIRE_CHROMIUM();
    const nlohmann::json result = measure(previewSheetsFromBytes(article(), "auto", "article.css"));
    EXPECT_TRUE(result["console"].empty()) << result["console"].dump();
    EXPECT_TRUE(result["errors"].empty()) << result["errors"].dump();
    // Every style but the one with a pseudo-class has a sample.
    EXPECT_EQ(result["samples"], 27);
    ASSERT_EQ(result["unshowable"].size(), 1u);
    EXPECT_EQ(result["unshowable"][0]["name"], "a:hover");
    EXPECT_LT(result["kept"].get<int>(), result["pairs"].get<int>());
}

TEST(BrowserFidelity, ReportsTheConsoleOfABrokenPage) {
    REQUIRE_CHROMIUM();
    // A page whose script fails before writing a result.
    try {
        measurePage("<!DOCTYPE html><script>noSuchFunction();</script>", 60);
        FAIL() << "no error";
    } catch (const ToolError &e) {
        EXPECT_EQ(e.status(), ExitBrowserError);
        EXPECT_NE(std::string(e.what()).find("without the page's result; the page said: Uncaught ReferenceError"),
                  std::string::npos)
            << e.what();
    }
}

TEST(BrowserFidelity, PageThatNeverLoadsIsStoppedAtTheTimeLimit) {
    REQUIRE_CHROMIUM();
    try {
        measurePage("<!DOCTYPE html><script>for (;;) {}</script>", 2);
        FAIL() << "no error";
    } catch (const ToolError &e) {
        EXPECT_EQ(e.status(), ExitBrowserError);
        EXPECT_NE(std::string(e.what()).find("did not finish within 2 seconds"), std::string::npos) << e.what();
    }
}

TEST(BrowserFidelity, MissingChromiumSaysHowToInstallIt) {
    const char *old = std::getenv("ORVOCSS_CHROMIUM");
    const std::string saved = old ? old : "";
    setenv("ORVOCSS_CHROMIUM", "/nonexistent/chromium", 1);
    try {
        measurePage("<!DOCTYPE html>", 60);
        ADD_FAILURE() << "no error";
    } catch (const ToolError &e) {
        EXPECT_EQ(e.status(), ExitBrowserError);
        EXPECT_NE(std::string(e.what()).find("apt-get install chromium"), std::string::npos) << e.what();
    }
    if (old)
        setenv("ORVOCSS_CHROMIUM", saved.c_str(), 1);
    else
        unsetenv("ORVOCSS_CHROMIUM");
}

} // namespace
