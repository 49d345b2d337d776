#include "app/json_listing.h"

#include <nlohmann/json.hpp>

#include "app/gcm_report.h"
#include "app/image_lines.h"
#include "core/titles.h"
#include "disc/title_text.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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
      escaped += "\\u00";
      escaped += kHexDigits[next >> 4];
      escaped += kHexDigits[next & 0xF];
      ++i;
    } else {
      escaped += document[i];
    }
  }
  return escaped;
}

// The members of --full, --hash and --dat.
void AddChecks(const TImageChecks& checks, nlohmann::ordered_json& entry) {
  if (checks.whole_asked) {
    entry["made_whole"] = checks.made_whole;
    if (checks.made_whole) entry["extracted_size"] = gcm_layout::kGameCubeDiscSize;
  }
  if (checks.hashed && !checks.crc32.empty()) {
    entry["crc32"] = checks.crc32;
    entry["md5"] = checks.md5;
    entry["sha1"] = checks.sha1;
  }
  if (checks.dat_asked) {
    const TDatVerdict& dat = checks.dat;
    entry["dat_match"] =
        dat.kind == TDatVerdict::TKind::kMatch ? nlohmann::ordered_json(dat.name) : nullptr;
    entry["dat_partial"] = dat.kind == TDatVerdict::TKind::kPartial
                               ? nlohmann::ordered_json{{"name", dat.name}, {"differ", dat.differ}}
                               : nlohmann::ordered_json(nullptr);
  }
}

// Writes whole lines of the document, C1 controls escaped, line by line so
// that every line ends as the platform's lines do.
// With several containers, each container's object stands indented in the
// document's array.
struct TDocumentWriter {
  TLinePrinter& printer;
  std::string indent;

  TDocumentWriter(TLinePrinter& to, const TRunShared& shared)
      : printer(to), indent(shared.several_containers ? "    " : "") {}

  void Write(const std::string& lines) const {
    const std::string escaped = EscapeC1Controls(lines);
    std::size_t start = 0;
    for (std::size_t end; (end = escaped.find('\n', start)) != std::string::npos; start = end + 1) {
      printer.WriteLn(indent + std::string(std::string_view(escaped).substr(start, end - start)));
    }
    printer.WriteLn(indent + std::string(std::string_view(escaped).substr(start)));
  }
  // The container's object ends; a comma when another follows.
  void End(const TRunShared& shared) const { Write(shared.last_container ? "}" : "},"); }
};

// The document names at most this many damaged files of an image, so that
// hostile tables cost no memory.
constexpr std::size_t kListedJsonFiles = 10000;

// `sector_counts`: --map or --salvage, whose counts are told even when 0.
nlohmann::ordered_json ImageObject(const TImageResult& result, bool sector_counts) {
  const TGcmInfo& info = result.info;
  if (result.headers_unreadable) {
    return {
        {"number", info.Number},
        {"start_offset", info.Offset},
        {"readable", false},
        // In English words, as the warnings of runs with options say them.
        {"error", ErrorMessage(*result.error, true)},
        {"status", StatusWord(StatusOf(result))},
    };
  }
  const std::string id = info.GameId();
  nlohmann::ordered_json image = {
      {"number", info.Number},
      {"start_offset", info.Offset},
      {"readable", true},
      {"title", TitleFor(info, false)},
      {"game_id", HeaderText(id)},
      {"maker_code", HeaderText(id.substr(4, 2))},
      {"region", RegionText(info)},
      {"disc", info.DiscNumber + 1},  // as people count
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
      {"output_name", result.output_name},
      {"status", StatusWord(StatusOf(result))},
  };
  if (sector_counts) {
    image["unreadable_sectors"] = result.sector_counts.unreadable;
    image["untried_sectors"] = result.sector_counts.unfinished;
  }
  if (!result.damaged_files.first.empty()) {
    std::vector<std::string> paths;
    for (const std::string& path : result.damaged_files.first) {
      paths.push_back(TextFor(info, path, false));
    }
    image["damaged_files"] = paths;
  }
  AddChecks(result.checks, image);
  return image;
}

}  // namespace

void BeginJsonContainers(TLinePrinter& printer) {
  printer.WriteLn("{");
  printer.WriteLn("  \"containers\": [");
}

void EndJsonContainers(TLinePrinter& printer) {
  printer.WriteLn("  ]");
  printer.WriteLn("}");
}

void WriteJsonContainerError(TLinePrinter& printer, const TRunShared& shared,
                             const std::string& container_path, const std::string& message) {
  const TDocumentWriter document(printer, shared);
  document.Write("{\n  \"container\": " +
                 nlohmann::ordered_json(title_text::ValidUtf8(container_path)).dump() +
                 ",\n  \"error\": " + nlohmann::ordered_json(message).dump());
  document.End(shared);
}

TCommandResult RunJson(const TRun& run) {
  const TDocumentWriter document(run.printer, *run.shared);
  const TGcmList& images = run.container->GetGcmList();
  const std::string table_warning =
      TableWarning(*run.container, images.size(), run.shared->english);
  document.Write("{\n  \"container\": " +
                 nlohmann::ordered_json(title_text::ValidUtf8(run.container_path)).dump() + ",");
  if (!table_warning.empty()) {
    document.Write("  \"table_warning\": " + nlohmann::ordered_json(table_warning).dump() + ",");
  }
  bool damaged = false;  // the table's own damage is judged with every command's
  if (images.empty()) {
    document.Write("  \"images\": []");
  } else {
    document.Write("  \"images\": [");
    TImageSettings settings = run.settings;
    settings.listed_files = std::max(settings.listed_files, kListedJsonFiles);
    for (std::size_t index = 0; index < images.size(); ++index) {
      const TImageResult result = run.shared->images.ProcessImage(
          *run.container, images[index], settings, TImageAction::kCheckAndName);
      // At the depth of the document's images, as one dump of it indents them.
      std::string lines =
          "    " +
          ImageObject(result, run.settings.damage != nullptr || run.settings.salvage).dump(2);
      for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 5) {
        lines.insert(at + 1, "    ");
      }
      document.Write(index + 1 < images.size() ? lines + "," : lines);
      run.shared->Tell(result);
      damaged = IsDamage(result) || damaged;
    }
    document.Write("  ]");
  }
  document.End(*run.shared);
  return damaged ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
}
