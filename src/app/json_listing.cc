#include "app/json_listing.h"

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/gcm_report.h"
#include "app/output_naming.h"
#include "app/titles.h"
#include "rtl/errors.h"
#include "utils/title_text.h"

namespace {

// Header bytes as text: they are ASCII on a real disc, and Windows-1252
// keeps any other byte readable.
std::string HeaderText(const std::string& bytes) {
  return title_text::ToUtf8(title_text::DecodeTitle(bytes, false));
}

// The document with the C1 controls (U+0080 to U+009F) as \u escapes, which
// JSON allows but does not ask for: a parser reads the same strings, and a
// terminal that shows the document is not driven by them. In valid UTF-8 a
// 0xC2 byte can only lead such a pair or a printable character.
std::string EscapeC1Controls(const std::string& document) {
  std::string escaped;
  escaped.reserve(document.size());
  for (std::size_t i = 0; i < document.size(); ++i) {
    const auto next = i + 1 < document.size() ? static_cast<unsigned char>(document[i + 1]) : 0;
    if (document[i] == '\xC2' && next >= 0x80 && next <= 0x9F) {
      static const char kHex[] = "0123456789abcdef";
      escaped += "\\u00";
      escaped += kHex[next >> 4];
      escaped += kHex[next & 0xF];
      ++i;
    } else {
      escaped += document[i];
    }
  }
  return escaped;
}

}  // namespace

TJsonListing JsonListing(const std::string& container_path, const TGcmList& images,
                         TOutputNames names, const std::string& table_warning,
                         const TDamagedFiles& damaged_files) {
  TJsonListing listing;
  listing.complete = table_warning.empty();
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TGcmInfo info : images) {
    if (info.ReadErrorCode != 0) {
      listing.complete = false;
      list.push_back({
          {"number", info.Number},
          {"start_offset", info.Offset},
          {"readable", false},
          {"error", rtl::InOutErrorMessage(info.ReadErrorCode)},
      });
      continue;
    }
    const std::string id = info.GameId();
    listing.complete = listing.complete && info.MissingBytes == 0;
    list.push_back({
        {"number", info.Number},
        {"start_offset", info.Offset},
        {"readable", true},
        {"title", TitleFor(info, false)},
        {"game_id", HeaderText(id)},
        {"maker_code", HeaderText(id.substr(4, 2))},
        {"region", HeaderText(id.substr(3, 1))},
        {"disc_number", info.DiscNumber},
        {"version", info.Version},
        {"gamecube_magic", info.HasGameCubeMagic},
        {"main_dol_size", info.DolSize},
        {"files_count", info.FilesCount},
        {"folders_count", FoldersBelowRoot(info)},
        {"files_size", info.FilesSize},
        {"apploader_size", info.ApploaderSize},
        {"file_system_table_size", info.FstSize},
        {"header_total_size", info.HeaderSize},
        {"total_gcm_size", info.TotalSize},
        {"extracted_size", info.ExtractedSize},
        {"complete", info.MissingBytes == 0},
        {"missing_bytes", info.MissingBytes},
        {"output_name", names.NameFor(info)},
    });
    const std::vector<std::string> damaged = damaged_files(info);
    if (!damaged.empty()) {
      listing.complete = false;
      list.back()["damaged_files"] = damaged;
    }
  }
  nlohmann::ordered_json document = {
      {"container", title_text::ValidUtf8(container_path)},
  };
  if (!table_warning.empty()) document["table_warning"] = table_warning;
  document["images"] = std::move(list);
  listing.document = EscapeC1Controls(document.dump(2));
  return listing;
}

TCommandResult RunJson(const TRun& run) {
  const TGcmList& images = run.container->GetGcmList();
  const TJsonListing listing = JsonListing(
      run.options.selected_file, images, TOutputNames(run.options.layout, *run.options.format),
      TableWarning(*run.container, images.size()),
      [&](const TGcmInfo& info) { return MappedDamagedFiles(run, info); });
  // Line by line, so that every line ends as the platform's lines do.
  std::size_t start = 0;
  for (std::size_t end; (end = listing.document.find('\n', start)) != std::string::npos;
       start = end + 1) {
    run.printer.WriteLn(std::string_view(listing.document).substr(start, end - start));
  }
  run.printer.WriteLn(std::string_view(listing.document).substr(start));
  return listing.complete ? TCommandResult::kDone : TCommandResult::kDoneWithDamage;
}
