// ResultsSerializer.h: the text of "results.txt" <-> a list of results.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Board/BoardModel.h"
#include "Game/Results/Result.h"

namespace Game::Results {

// One line: records separated by ";", fields by ",":
//   id,level,state letter (s/f/l),timeMsec,attempts,correctColors...
// e.g. "n12,45,f,83500,3,4,8,12;t15,46,s,0,0,0".
class ResultsSerializer {
 public:
  // Throws std::out_of_range for a state outside the three.
  static std::string Serialize(std::span<const Result> results);
  // All or nothing: any bad record throws and no partial list is returned.
  //   unknown id                 std::invalid_argument("Not supported")
  //   other state letter         std::out_of_range
  //   not a 32-bit integer       std::invalid_argument
  //   fewer than five fields     std::out_of_range
  //   more than four counts      std::out_of_range (one per attempt)
  // A record of exactly five fields reads as an empty CorrectColors list, so whatever
  // Serialize writes reads back.
  static std::vector<Result> Deserialize(std::string_view data);
  // Every record that reads, for a damaged file; `damaged` gets the text of each that does not.
  static std::vector<Result> DeserializeReadable(std::string_view data, std::vector<std::string>& damaged);

  // A record in the file's shape that this version does not read: a kind it does not know
  // (lower-case letters and digits), or more counts than it keeps, with one of the three
  // states. Another version wrote it.
  static bool IsAnotherVersions(std::string_view record);

  static constexpr size_t kMaxCounts = Board::BoardModel::kAttempts;  // one per attempt
  static_assert(kMaxCounts <= CorrectCounts::kCapacity, "a result holds a count for every attempt");

  // Decimal 32-bit integer with optional sign and surrounding white space; throws
  // std::invalid_argument otherwise.
  static int32_t ParseInt32(std::string_view field);

 private:
  static Result DeserializeRecord(std::string_view record, size_t recordNumber, std::vector<std::string_view>& fields);
};

}  // namespace Game::Results
