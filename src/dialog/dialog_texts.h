// The dialog's texts, as the code page 932 bytes the operator sees. Each
// text is given first as it reads, with its length in bytes.
#pragma once

#include <string_view>

namespace dialog::texts {

// "+++++++++++++++++++++++++++++++++++++++++++++++++++++++" (55 bytes)
inline constexpr std::string_view banner_rule =
    "+++++++++++++++++++++++++++++++++++++++++++++++++++++++";

// "このプログラムは連続的に計測された60誘導点AT,STTの、" (52 bytes)
inline constexpr std::string_view intro_purpose =
    "\x82\xB1\x82\xCC\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xCD\x98"
    "A\x91\xB1\x93I\x82\xC9\x8Cv\x91\xAA\x82\xB3\x82\xEA\x82\xBD"
    "60\x97U\x93\xB1\x93_AT,STT\x82\xCC\x81"
    "A";

// "複数のファイルを1つのファイルに統合するものです。" (49 bytes)
inline constexpr std::string_view intro_merge =
    "\x95\xA1\x90\x94\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0"
    "1\x82\xC2\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xC9\x93\x9D\x8D\x87\x82\xB7\x82\xE9\x82\xE0\x82\xCC\x82\xC5\x82\xB7\x81"
    "B";

// "動かす前に＊.txtまたは＊.STTがドライブd:のフォルダ" (50 bytes)
inline constexpr std::string_view intro_check_files =
    "\x93\xAE\x82\xA9\x82\xB7\x91O\x82\xC9\x81\x96.txt\x82\xDC\x82\xBD\x82\xCD\x81\x96."
    "STT\x82\xAA\x83h\x83\x89\x83"
    "C\x83ud:\x82\xCC\x83t\x83H\x83\x8B\x83_";

// "\data\mapにあることを確認してください。" (39 bytes)
inline constexpr std::string_view intro_check_folder =
    "\\data\\map\x82\xC9\x82\xA0\x82\xE9\x82\xB1\x82\xC6\x82\xF0\x8Am\x94"
    "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";

// "どのタイプですか？(1: xxx.txt, 2: xxx.stt):" (43 bytes)
inline constexpr std::string_view ask_kind =
    "\x82\xC7\x82\xCC\x83^\x83"
    "C\x83v\x82\xC5\x82\xB7\x82\xA9\x81H(1: xxx.txt, 2: xxx.stt):";

// "統合するファイル数を入れてください。(1--30):" (44 bytes)
inline constexpr std::string_view ask_file_count =
    "\x93\x9D\x8D\x87\x82\xB7\x82\xE9\x83t\x83@\x83"
    "C\x83\x8B\x90\x94\x82\xF0\x93\xFC\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B(1--30):";

// "作成される統合後ファイル名をを入れてください。" (46 bytes)
inline constexpr std::string_view ask_merged_name =
    "\x8D\xEC\x90\xAC\x82\xB3\x82\xEA\x82\xE9\x93\x9D\x8D\x87\x8C\xE3\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xF0\x82\xF0\x93\xFC\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";

// "それぞれのファイル名（統合前） (xxx.txt or xxx.stt):" (52 bytes)
inline constexpr std::string_view ask_source_name =
    "\x82\xBB\x82\xEA\x82\xBC\x82\xEA\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x81i\x93\x9D\x8D\x87\x91O\x81j (xxx.txt or xxx.stt):";

// "を読み込みました。" (18 bytes)
inline constexpr std::string_view reported_read =
    "\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";

// "na: " (4 bytes)
inline constexpr std::string_view record_count_label = "na: ";

// "このファイルを作成しますか？ yes or no (1/0)  :" (47 bytes)
inline constexpr std::string_view ask_confirmation =
    "\x82\xB1\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H yes or no (1/0)  :";

// "を作成しました。" (16 bytes)
inline constexpr std::string_view reported_created =
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";

}  // namespace dialog::texts
