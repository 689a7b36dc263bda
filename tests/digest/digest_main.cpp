// The digest run's driver: runs every family (or those named) and holds its digests to a table, or writes a
// new table.
//
//   rukcv_digests TABLE                     compare with TABLE; exit 1 when any case differs
//   rukcv_digests --write TABLE             write the digests of this build as a new TABLE
//   ... --family NAME[,NAME...]             only the named families
//   rukcv_digests --show NAME INDEX         print every value of one case, a line each, to compare two builds
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "digest/digest.h"

namespace rukd {

// The text is first printed into a 256-byte buffer on the stack, and vsnprintf returns the full
// length it needed even when it cut the text. A length of 255 still fits with its terminator; 256
// or more goes through a second print into a string of the right size. A negative length, which
// reports an error, gives an empty string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char small[256];
  va_list again;
  // The first print uses up `args`, so the copy for a second one has to be taken before it.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (n < int(sizeof small)) {
    text.assign(small, size_t(n > 0 ? n : 0));
  } else {
    // One byte more than the text, for the terminator that vsnprintf writes; the resize after it
    // drops that byte again.
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(size_t(n));
  }
  va_end(again);
  return text;
}

// Nine significant digits tell any two finite floats apart, as seventeen do for doubles, and the
// bits settle what the decimal text leaves open.
std::string Show(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return Format("%.9g (0x%08" PRIx32 ")", double(v), bits);
}

std::string Show(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return Format("%.17g (0x%016" PRIx64 ")", v, bits);
}

namespace {

// The offset basis and the prime of the 64-bit FNV-1a hash. Changing either changes every digest,
// so the table would have to be written anew.
constexpr uint64_t kOffset = 0xcbf29ce484222325ull, kPrime = 0x100000001b3ull;

// Takes the lowest byte first by shifting, not by reading memory, so the hash does not depend on
// the machine's byte order.
uint64_t MixBytes(uint64_t h, uint64_t bits, int bytes) {
  for (int i = 0; i < bytes; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFF)) * kPrime;
  return h;
}

// A static inside a function is built at the first call. The registrars run during static
// initialization, in an order across source files that the language leaves open, so a plain global
// list might not exist yet when the first one registers.
std::vector<FamilyEntry>& Families() {
  static std::vector<FamilyEntry> families;
  return families;
}

}  // namespace

void Register(const char* name, FamilyFunction function) { Families().push_back({name, function}); }
std::vector<FamilyEntry> RegisteredFamilies() { return Families(); }

// Text past 511 characters is cut. The parameters appear in messages only and are not digested, so
// a cut or a rewording leaves the digests alone.
Case::Case(Family& family, const char* format, ...) : family_(family) {
  va_list args;
  va_start(args, format);
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  parameters_ = text;
}

void Case::Begin(std::string name) {
  if (open_) End();
  partDigest_ = kOffset;
  parts_.push_back({std::move(name), values_.size(), values_.size(), 0});
  open_ = true;
}

// Does nothing when no part is open, so the destructor and Begin may call it freely.
void Case::End() {
  if (!open_) return;
  Part& part = parts_.back();
  part.end = values_.size();
  partDigest_ = MixBytes(partDigest_, part.end - part.begin, 8);
  // Folds the four 16-bit quarters of the hash together by XOR. Two different parts can meet in so
  // few bits, which is why the case's full digest is compared as well.
  part.digest = uint16_t((partDigest_ >> 48) ^ (partDigest_ >> 32) ^ (partDigest_ >> 16) ^ partDigest_);
  open_ = false;
}

// A value added outside a part opens one named "value", which takes all that follows until End or
// the next Begin.
void Case::Mix(char tag, uint64_t bits) {
  if (!open_) Begin("value");
  values_.push_back({tag, bits});
  partDigest_ = MixBytes(MixBytes(partDigest_, uint64_t(uint8_t(tag)), 1), bits, 8);
}

std::string Case::Text(const Value& v) const {
  if (v.tag == 'f') {
    float f;
    const auto bits = uint32_t(v.bits);
    std::memcpy(&f, &bits, sizeof f);
    return Show(f);
  }
  if (v.tag == 'd') {
    double d;
    std::memcpy(&d, &v.bits, sizeof d);
    return Show(d);
  }
  // Integer tags are 'a' (signed) or 'A' (unsigned) plus the size in bytes: int32_t gives 'e',
  // uint8_t gives 'B'. Sizes 1, 2, 4 and 8 never reach 'd' or 'f', so those stay free for the
  // floating types.
  return v.tag > 'a' && v.tag <= 'a' + 8 ? Show(int64_t(v.bits)) : Show(v.bits);
}

// The part's values as this build gives them, the first kMaxShown of them.
std::string Case::Describe(const Part& part) const {
  constexpr size_t kMaxShown = 32;
  std::string text;
  for (size_t i = part.begin; i < part.end; ++i) {
    // With 40 values, 32 are shown and the text ends in "and 8 more".
    if (i - part.begin == kMaxShown) {
      text += Format(", and %zu more", part.end - i);
      break;
    }
    if (!text.empty()) text += ", ";
    text += Text(values_[i]);
  }
  return text.empty() ? "nothing" : text;
}

// The case's work happens here: it closes the last part, forms the entry, appends it to the family
// and then shows or compares it. Its index is the number of cases that ended before it, so
// reordering cases in a family shifts them against the table. Part names are not digested.
Case::~Case() {
  End();
  Family::Entry entry{kOffset, {}};
  for (const Part& part : parts_) {
    entry.parts.push_back(part.digest);
    // The case's digest folds in every value of every part, not only the parts' short digests.
    uint64_t h = kOffset;
    for (size_t i = part.begin; i < part.end; ++i)
      h = MixBytes(MixBytes(h, uint64_t(uint8_t(values_[i].tag)), 1), values_[i].bits, 8);
    // The count goes in beside the part's hash, so moving a value from one part to the next
    // changes the digest.
    entry.digest = MixBytes(MixBytes(entry.digest, h, 8), part.end - part.begin, 8);
  }
  const size_t index = family_.made_.size();
  family_.made_.push_back(entry);
  if (int(index) == family_.show_) {
    std::printf("%s case %zu (%s)\n", family_.name_, index, parameters_.c_str());
    for (const Part& part : parts_)
      for (size_t i = part.begin; i < part.end; ++i)
        std::printf("%s [%zu] %s\n", part.name.c_str(), i - part.begin, Text(values_[i]).c_str());
  }
  if (family_.expected_ == nullptr) return;

  const std::vector<Family::Entry>& table = *family_.expected_;
  if (index < table.size() && table[index].digest == entry.digest && table[index].parts == entry.parts) return;
  // Later differences are still counted, and main prints the total once it passes 8.
  if (++family_.differing_ > 8) return;  // the first few of a family are enough to go on
  std::printf("DIFFERS %s case %zu (%s): ", family_.name_, index, parameters_.c_str());
  if (index >= table.size()) {
    std::printf("the table has no such case\n");
    return;
  }
  const std::vector<uint16_t>& expected = table[index].parts;
  for (size_t p = 0; p < parts_.size(); ++p) {
    // A part beyond the table's list counts as differing: if the table has 3 parts and this build
    // 4, with the first three equal, the fourth is named.
    if (p < expected.size() && expected[p] == entry.parts[p]) continue;
    std::printf("the first part that differs is \"%s\", which now holds %s\n", parts_[p].name.c_str(),
                Describe(parts_[p]).c_str());
    return;
  }
  // Reached only when all of this build's parts match, so unequal counts mean that the table has
  // more.
  if (parts_.size() != expected.size())
    std::printf("the table has %zu parts, this build gives %zu\n", expected.size(), parts_.size());
  else
    std::printf("every part's short digest agrees, the whole digest does not\n");
}

}  // namespace rukd

namespace {

using rukd::Family;

// Reads a table: "family index digest parts" a line, '#' lines being comments.
bool ReadTable(const char* path, std::map<std::string, std::vector<Family::Entry>>& table) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string family, digest, parts;
    size_t index = 0;
    if (!(fields >> family >> index >> digest >> parts)) return false;
    std::vector<Family::Entry>& entries = table[family];
    // Each family's indices must run 0, 1, 2 and so on in file order, since an entry's place in
    // the vector is its index; a gap or a repeat rejects the table.
    if (index != entries.size()) return false;
    Family::Entry entry{std::stoull(digest, nullptr, 16), {}};
    // Four hex digits a part: "00ff1234" gives 0x00ff and 0x1234. A lone "-" stands for no parts,
    // because an empty field could not be read back.
    if (parts != "-")
      for (size_t i = 0; i + 4 <= parts.size(); i += 4)
        entry.parts.push_back(uint16_t(std::stoul(parts.substr(i, 4), nullptr, 16)));
    entries.push_back(entry);
  }
  return true;
}

// An empty list selects every family; otherwise a whole name between commas must match.
bool Named(const std::string& list, const char* name) {
  if (list.empty()) return true;
  std::istringstream names(list);
  std::string n;
  while (std::getline(names, n, ','))
    if (n == name) return true;
  return false;
}

int Usage() {
  std::fprintf(stderr,
               "usage: rukcv_digests [--write] TABLE [--family NAME[,NAME...]]\n"
               "       rukcv_digests --show NAME INDEX\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool write = false;
  const char* path = nullptr;
  std::string only;
  int show = -1;
  for (int i = 1; i < argc; ++i) {
    // An option without enough arguments after it falls through to the usage message, as does a
    // second path.
    if (std::strcmp(argv[i], "--write") == 0)
      write = true;
    else if (std::strcmp(argv[i], "--family") == 0 && i + 1 < argc)
      only = argv[++i];
    else if (std::strcmp(argv[i], "--show") == 0 && i + 2 < argc)
      only = argv[i + 1], show = std::atoi(argv[i + 2]), i += 2;
    else if (argv[i][0] != '-' && path == nullptr)
      path = argv[i];
    else
      return Usage();
  }
  std::vector<rukd::FamilyEntry> families = rukd::RegisteredFamilies();
  // By name, so that every build runs the families in one order, whatever order its linker gave them.
  std::sort(families.begin(), families.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });

  if (show >= 0) {
    if (path != nullptr || write) return Usage();
    for (const rukd::FamilyEntry& f : families)
      if (only == f.name) {
        Family family(f.name, nullptr);
        family.Show(show);
        // The whole family runs, since a case's index is known only by counting the cases before
        // it.
        f.function(family);
        if (show < family.cases()) return 0;
        std::fprintf(stderr, "rukcv_digests: %s makes %d cases\n", f.name, family.cases());
        return 2;
      }
    std::fprintf(stderr, "rukcv_digests: no family is named %s\n", only.c_str());
    return 2;
  }
  if (path == nullptr) return Usage();

  std::map<std::string, std::vector<Family::Entry>> table;
  // Writing skips the read, so a new table needs no old one.
  if (!write && !ReadTable(path, table)) {
    std::fprintf(stderr, "rukcv_digests: cannot read the table %s\n", path);
    return 2;
  }

  const auto started = std::chrono::steady_clock::now();

  std::string newTable =
      "# What every family's seeded cases give, a line a case: family, case, digest of all that the case's calls\n"
      "# give back, and a short digest of each of its parts. Every build must give these; only a change of\n"
      "# results made on purpose writes them anew (./dev digests).\n";
  int cases = 0, differing = 0, ran = 0;
  for (const rukd::FamilyEntry& f : families) {
    if (!Named(only, f.name)) continue;
    const auto expected = table.find(f.name);
    static const std::vector<Family::Entry> none;
    // A null table makes the family only collect. A family that the table lacks gets an empty list
    // instead, so each of its cases is reported as differing.
    Family family(f.name, write ? nullptr : expected == table.end() ? &none : &expected->second);
    f.function(family);
    ++ran;
    cases += family.cases();
    differing += family.differing();
    // Cases that the build no longer makes never reach a Case destructor, so they are caught here,
    // as one difference however many are gone.
    if (!write && expected != table.end() && expected->second.size() > size_t(family.cases())) {
      std::printf("DIFFERS %s: the table has %zu cases, this build makes %d\n", f.name, expected->second.size(),
                  family.cases());
      ++differing;
    }
    if (family.differing() > 8) std::printf("DIFFERS %s: %d cases in all\n", f.name, family.differing());
    for (size_t i = 0; i < family.made().size(); ++i) {
      const Family::Entry& e = family.made()[i];
      std::string parts;
      for (uint16_t p : e.parts) parts += rukd::Format("%04x", unsigned(p));
      newTable += rukd::Format("%s %zu %016" PRIx64 " %s\n", f.name, i, e.digest, parts.empty() ? "-" : parts.c_str());
    }
  }
  if (!write)
    for (const auto& entry : table) {
      const std::string& name = entry.first;
      if (only.empty() &&
          std::none_of(families.begin(), families.end(), [&](const rukd::FamilyEntry& f) { return name == f.name; })) {
        std::printf("DIFFERS %s: the table has %zu cases of a family that no longer exists\n", name.c_str(),
                    entry.second.size());
        ++differing;
      }
    }
  // This comes before the write, so a name that matches nothing cannot replace a table with a bare
  // header.
  if (ran == 0) {
    std::fprintf(stderr, "rukcv_digests: no family is named %s\n", only.c_str());
    return 2;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (write) {
    // Binary mode keeps '\n' line ends on every platform. The file is replaced whole, so with
    // --family it holds the named families only.
    std::ofstream out(path, std::ios::binary);
    out << newTable;
    // Flushing brings out a failed open or a full disk here, before success is reported.
    if (!out.flush()) {
      std::fprintf(stderr, "rukcv_digests: cannot write %s\n", path);
      return 2;
    }
    std::printf("digests: wrote %d cases of %d families to %s in %.1f s\n", cases, ran, path, seconds);
    return 0;
  }
  if (differing == 0)
    std::printf("digests: %d cases of %d families, all as in the table (%.1f s)\n", cases, ran, seconds);
  else
    std::printf("digests: %d cases of %d families, %d differ from the table (%.1f s)\n", cases, ran, differing,
                seconds);
  return differing == 0 ? 0 : 1;
}
