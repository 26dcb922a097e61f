// Shared GUI routines: the XML pretty-printer, the question before a lossy save, page-control
// helpers and the small numeric ones.
#include "GUIUtils.h"
#include "PromptService.h"

#include <QTabWidget>

#include <gtest/gtest.h>

TEST(FormatXmlText, NestsElementsAndKeepsTextElementsOnOneLine) {
  QString result;
  FormatXmlText("<a><b>x</b></a>", 2, false, result);
  EXPECT_EQ(result, "\r\n <a>\r\n   <b>x</b>\r\n </a>");
  // An empty-element tag leaves the indent of what follows alone; quotes hide markup.
  FormatXmlText("<a><e v=\"1/>\"/><c>y</c></a>", 2, false, result);
  EXPECT_EQ(result, "\r\n <a>\r\n   <e v=\"1/>\"/>\r\n   <c>y</c>\r\n </a>");
  FormatXmlText("<a><b>x</b></a>", 2, true, result);
  EXPECT_EQ(result, "\r\n <a>\r\n   <b>x\r\n   </b>\r\n </a>");
  RemoveLineBreaks("a\r\nb\nc\r", result);
  EXPECT_EQ(result, "abc");
}

TEST(ConfirmLossyEncoding, AsksOnlyWhenCharactersWouldBeLost) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  TVGTextFileEncoding encoding = teUTF16;
  EXPECT_TRUE(ConfirmLossyEncoding(nullptr, encoding, QStringLiteral("Ω")));
  encoding = teAnsi;
  EXPECT_TRUE(ConfirmLossyEncoding(nullptr, encoding, QStringLiteral("plain")));
  EXPECT_TRUE(script.Asked().isEmpty());

  struct TCase {
    const char* button;
    bool result;
    TVGTextFileEncoding encoding;
  };
  for (const TCase& c : {TCase{"Save as UTF8", true, teUTF8}, TCase{"Save as OEM", true, teOEM},
                         TCase{"Cancel", false, teOEM}}) {
    encoding = teOEM;
    script.Push(TPromptReply::Press(QString::fromLatin1(c.button)));
    EXPECT_EQ(ConfirmLossyEncoding(nullptr, encoding, QStringLiteral("Ω Ж")), c.result) << c.button;
    EXPECT_EQ(encoding, c.encoding) << c.button;
  }
  EXPECT_EQ(script.Asked().at(0).Dialog.GetInstruction(), "Possible information lost");
  EXPECT_EQ(
      script.Asked().at(0).Dialog.GetContent(),
      "The text contains characters in Unicode format which will be lost if you save this file in the OEM "
      "encoding.");
}

TEST(GUIRoutines, PagesNamesAndNumbers) {
  QTabWidget pages;
  pages.addTab(new QWidget, "One");
  pages.addTab(new QWidget, "Two");
  pages.addTab(new QWidget, "Three");
  pages.setCurrentIndex(0);
  pages.setTabVisible(0, false);
  EnsureVisiblePageActive(&pages);
  EXPECT_EQ(pages.currentIndex(), 1);
  pages.setTabVisible(1, false);
  pages.setTabVisible(2, false);
  pages.setCurrentIndex(1);
  EnsureVisiblePageActive(&pages);
  EXPECT_EQ(pages.currentIndex(), 1);

  QString name;
  GetHighlighterKindName(11, name);
  EXPECT_EQ(name, "HTML");
  GetHighlighterKindName(8, name);
  EXPECT_EQ(name, "UnixShell Script");
  GetHighlighterKindName(12, name);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(PaperSizeToDeviceMode(0), 9);
  EXPECT_EQ(PaperSizeToDeviceMode(1), 1);
  EXPECT_EQ(ProportionalValue(1, 3, 100), 33);
  EXPECT_EQ(ProportionalValue(2, 3, 100), 67);
}
