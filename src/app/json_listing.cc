#include "app/json_listing.h"

#include <nlohmann/json.hpp>

#include "app/gcm_report.h"
#include "app/output_naming.h"
#include "app/titles.h"
#include "utils/title_text.h"

namespace {

// Header bytes as text: they are ASCII on a real disc, and Windows-1252
// keeps any other byte readable.
std::string HeaderText(const std::string& bytes) {
  return title_text::ToUtf8(title_text::DecodeTitle(bytes, false));
}

}  // namespace

TJsonListing JsonListing(const std::string& container_path, const TGcmList& images) {
  TJsonListing listing;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  TOutputNames names;
  for (const TGcmInfo info : images) {
    const std::string id = info.GameId();
    listing.complete = listing.complete && info.MissingBytes == 0;
    list.push_back({
        {"number", info.Number},
        {"start_offset", info.Offset},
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
  }
  nlohmann::ordered_json document = {
      {"container", title_text::ValidUtf8(container_path)},
      {"images", std::move(list)},
  };
  listing.document = document.dump(2);
  return listing;
}

TCommandResult RunJson(const TRun& run) {
  const TJsonListing listing = JsonListing(run.options.selected_file, run.container->GetGcmList());
  run.printer.WriteLn(listing.document);
  return listing.complete ? TCommandResult::kDone : TCommandResult::kDoneWithDamage;
}
