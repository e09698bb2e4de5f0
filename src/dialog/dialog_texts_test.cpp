/*
 * Checks every text in dialog_texts.h against the sentence it is meant to show. Each byte view
 * must have its stated length in bytes, and when converted from code page 932 with
 * platform::cp932_to_utf8 it must equal the UTF-8 sentence given beside it.
 */
#include "dialog/dialog_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

namespace dialog::texts {
namespace {

// Each text read back from code page 932 must be the sentence it stands
// for, and have its length in bytes.
TEST(DialogTexts, BytesAreTheJapaneseSentencesInCodePage932) {
  const struct {
    std::string_view bytes;
    const char* utf8;
    std::size_t length;
  } cases[] = {
      {banner_rule, "+++++++++++++++++++++++++++++++++++++++++++++++++++++++", 55},
      {intro_purpose, "このプログラムは連続的に計測された60誘導点AT,STTの、", 52},
      {intro_merge, "複数のファイルを1つのファイルに統合するものです。", 49},
      {intro_check_files, "動かす前に＊.txtまたは＊.STTがドライブd:のフォルダ", 50},
      {intro_check_folder, "\\data\\mapにあることを確認してください。", 39},
      {ask_kind, "どのタイプですか？(1: xxx.txt, 2: xxx.stt):", 43},
      {ask_file_count, "統合するファイル数を入れてください。(1--30):", 44},
      {ask_merged_name, "作成される統合後ファイル名をを入れてください。", 46},
      {ask_source_name, "それぞれのファイル名（統合前） (xxx.txt or xxx.stt):", 52},
      {reported_read, "を読み込みました。", 18},
      {record_count_label, "na: ", 4},
      {ask_confirmation, "このファイルを作成しますか？ yes or no (1/0)  :", 47},
      {reported_created, "を作成しました。", 16},
  };
  for (const auto& c : cases) {
    // The UTF-8 sentence is streamed into a failed length check, so the report names the text
    // whose byte count is off.
    EXPECT_EQ(c.bytes.size(), c.length) << c.utf8;
    // This checks the content separately from the length, so a text can fail one check and pass
    // the other.
    EXPECT_EQ(platform::cp932_to_utf8(c.bytes), std::string(c.utf8));
  }
}

}  // namespace
}  // namespace dialog::texts
