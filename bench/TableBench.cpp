// Table engine benchmarks on generated stock-shaped CP932 files (13 columns,
// some quoted fields): load then read every cell by name, and fill by name
// then save. The in-memory baseline uses the same stream and splitter with
// std::vector<std::string> cells, which isolates the cost of the paged store.
//
// Each benchmark reports MB/s of file text and its peak resident memory above
// the resident memory when it started (the peak is reset before each run).
//
//   table_bench [--bench_folder=DIR] [google benchmark flags]
//   table_bench --generate_only=DIR   writes the files and exits (for bench/csv_python.py)
#include "table/SplitCSV.h"
#include "table/TSFileStreamCL.h"
#include "table/Tsltabcl.h"

#include "platform/text/Cp932.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 13 column names in UTF-16, in file order; the wide-name benchmarks look cells up by these
// directly, and CellPool converts them to the CP932 names used everywhere else.
const char16_t* const kColumns[13] = {u"品番", u"品名", u"仕入日", u"仕入先", u"仕入価格", u"数量", u"販売日",
                                      u"販売先", u"販売価格", u"送料", u"状態", u"備考", u"写真"};

// Returns a reference so main can replace the folder from --bench_folder or --generate_only before
// any data file is made; by default it is a subfolder of the system temporary directory.
fs::path& benchFolder()
{
    static fs::path folder = fs::temp_directory_path() / "mirevo-bench";
    return folder;
}

// Deterministic cell texts, already in CP932.
struct CellPool {
    // In kColumns order, so names[c] is the header of column c.
    std::vector<std::string> names;       // column names in CP932
    std::vector<std::string> products;    // some with commas and quotes
    std::vector<std::string> suppliers;
    std::vector<std::string> notes;
    std::vector<std::string> states;

    // Every text is converted to CP932 once, when pool() first builds the pool, so no benchmark
    // pays for the conversion while it is timed.
    CellPool()
    {
        for (const char16_t* c : kColumns)
            names.push_back(utf16ToCp932(c));
        for (const char16_t* p : {u"ヴィンテージ腕時計", u"ソニー製ラジオ 表能モデル", u"革ベルト, 茶色", u"\"限定\"スニーカー 27cm",
                                  u"陶器の花瓶（有田焼）", u"ノートパソコン 15インチ, 中古", u"ゲーム機 本体のみ", u"カメラレンズ 50mm F1.8"})
            products.push_back(utf16ToCp932(p));
        for (const char16_t* s : {u"山田商店", u"リサイクル東京", u"オークション", u"フリマ, 個人", u"髙橋 ①"})
            suppliers.push_back(utf16ToCp932(s));
        for (const char16_t* n : {u"", u"箱なし。動作確認済み。", u"傷あり、\"要確認\"", u"付属品：充電器、説明書〜保証書なし",
                                  u"写真追加予定"})
            notes.push_back(utf16ToCp932(n));
        for (const char16_t* s : {u"在庫", u"販売済", u"出品中"})
            states.push_back(utf16ToCp932(s));
    }

    // Digits of value, zero-padded to width.
    static void appendNumber(std::string& out, uint64_t value, int width = 1)
    {
        // Room for the 20 digits of the largest uint64_t; digits are collected least significant
        // first and written out in reverse.
        char digits[24];
        int n = 0;
        // The do-while writes one digit for zero: appendNumber(out, 0) appends "0", and
        // appendNumber(out, 7, 2) appends "07"; a value longer than width is never cut.
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = n; i < width; ++i)
            out.push_back('0');
        while (n > 0)
            out.push_back(digits[--n]);
    }

    std::string cell(int64_t record, int column) const
    {
        // A scrambled record number, computed in 64 bits, whose bit ranges pick each column's
        // value, so a record always gets the same cells. For record 1, column 0 gives "AB-000001",
        // column 5 gives 1 + r % 3 = 2, and column 12 gives "AB-000001_1.jpg" because r % 3 is 1;
        // records with r % 3 == 0 get an empty photo cell.
        const auto r = static_cast<uint64_t>(record) * 2654435761u;
        std::string out;
        switch (column) {
        case 0: out = "AB-"; appendNumber(out, static_cast<uint64_t>(record), 6); return out;
        case 1: return products[r % products.size()];
        // Purchase and sale dates as "20YY/MM/DD", with the year from 20 to 26, the month from 1
        // to 12 and the day from 1 to 28, so every date is valid.
        case 2: case 6:
            out = "20";
            appendNumber(out, 20 + r % 7, 2);
            out.push_back('/');
            appendNumber(out, 1 + (r >> 3) % 12, 2);
            out.push_back('/');
            appendNumber(out, 1 + (r >> 7) % 28, 2);
            return out;
        // The shift depends on the column, so the supplier (3) and the customer (7) are drawn from
        // different bits of r.
        case 3: case 7: return suppliers[(r >> (column * 2)) % suppliers.size()];
        case 4: case 8: appendNumber(out, 100 + (r >> column) % 200000); return out;
        case 5: appendNumber(out, 1 + r % 3); return out;
        case 9: appendNumber(out, (r >> 5) % 1500); return out;
        case 10: return states[(r >> 11) % states.size()];
        case 11: return notes[(r >> 13) % notes.size()];
        default:
            if (r % 3 == 0)
                return out;
            out = "AB-";
            appendNumber(out, static_cast<uint64_t>(record), 6);
            out += "_1.jpg";
            return out;
        }
    }
};

const CellPool& pool()
{
    static const CellPool p;
    return p;
}

fs::path dataFile(int64_t records)
{
    // Each record count gets one file per run, and files stay on disk between runs. An existing
    // file is reused without being checked, so the folder must be emptied after cell() or kColumns
    // changes.
    static std::map<int64_t, fs::path> made;
    if (auto it = made.find(records); it != made.end())
        return it->second;
    fs::create_directories(benchFolder());
    const fs::path file = benchFolder() / ("stock-" + std::to_string(records) + ".csv");
    if (!fs::exists(file)) {
        std::ofstream out(file, std::ios::binary);
        std::string line;
        // The header row is written unquoted, while data cells go through QuoteCSV; every line
        // ends in CRLF.
        for (int c = 0; c < 13; ++c)
            line += (c ? "," : "") + pool().names[static_cast<size_t>(c)];
        out << line << "\r\n";
        for (int64_t r = 1; r <= records; ++r) {
            line.clear();
            for (int c = 0; c < 13; ++c) {
                if (c)
                    line.push_back(',');
                line += TSLtabCL::QuoteCSV(pool().cell(r, c));
            }
            out << line << "\r\n";
        }
    }
    made[records] = file;
    return file;
}

// --- Resident memory ------------------------------------------------------------

long statusKb(const char* key)
{
    // Linux only; where the file or the key is missing, the answer is 0. stol skips the spaces
    // after the key and stops at the " kB" unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0)
            return std::stol(line.substr(n));
    return 0;
}

// Returns freed memory to the system, then starts a new peak from here.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct MemoryProbe {
    long startKb;
    // The comma expression resets the peak before it reads the resident size, so peak_MB counts
    // only growth above what was resident when the probe was made.
    MemoryProbe() : startKb((resetPeak(), statusKb("VmRSS:"))) {}
    void report(benchmark::State& state, double cells, double fileBytes) const
    {
        const double peakMb = static_cast<double>(statusKb("VmHWM:") - startKb) / 1024.0;
        state.counters["peak_MB"] = peakMb;
        // A memory budget to compare with peak_MB: for 100000 records, 1,300,000 cells at 4 bytes
        // each come to about 5 MB, plus the file size.
        state.counters["allow_MB"] = (fileBytes + 4.0 * cells) / (1024.0 * 1024.0); // file buffer + 4 bytes a cell
    }
};

// --- The in-memory baseline --------------------------------------------------------

struct MemoryTable {
    std::vector<std::string> names;
    // The cell for record r and column j, both counted from 0, sits at r * names.size() + j.
    std::vector<std::string> cells; // record-major, names.size() per record
    size_t records = 0;

    bool load(const std::string& path)
    {
        TSFileStreamCL stream;
        if (!stream.Open(path, TSFileStreamCL::Reading))
            return false;
        char* line;
        size_t length;
        std::vector<std::string_view> fields;
        if (!stream.ReadLine(line, length))
            return false;
        // The header line sets the column count; a file with no lines at all fails the load.
        splitSeparatedLine(line, length, ',', fields);
        names.assign(fields.begin(), fields.end());
        while (stream.ReadLine(line, length)) {
            // Fields beyond the header's count are dropped, and missing trailing fields stay empty
            // because the vector grows by one whole record at a time.
            const size_t n = std::min(names.size(), splitSeparatedLine(line, length, ',', fields));
            ++records;
            cells.resize(records * names.size());
            for (size_t j = 0; j < n; ++j)
                cells[(records - 1) * names.size() + j].assign(fields[j]);
        }
        return true;
    }
    // Returns the column number counted from 1, or 0 for a name not in the header; get and set
    // subtract one.
    int find(std::string_view name) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i + 1);
        return 0;
    }
    std::string get(size_t record, std::string_view name) const
    {
        const int c = find(name);
        // Returns a copy; an unknown name or a record outside 1..records gives an empty string.
        return c && record >= 1 && record <= records ? cells[(record - 1) * names.size() + static_cast<size_t>(c - 1)] : std::string();
    }
    void set(size_t record, std::string_view name, std::string_view text)
    {
        const int c = find(name);
        if (!c)
            return;
        // Writing past the last record grows the table to that record and leaves the records in
        // between empty.
        if (record > records) {
            records = record;
            cells.resize(records * names.size());
        }
        cells[(record - 1) * names.size() + static_cast<size_t>(c - 1)].assign(text);
    }
    bool save(const std::string& path) const
    {
        TSFileStreamCL stream;
        if (!stream.Open(path, TSFileStreamCL::Writing))
            return false;
        std::string line;
        // Writes one row of names.size() cells starting at first, each passed through QuoteCSV
        // (the header too), and answers whether the write succeeded.
        auto row = [&](const std::string* first) {
            line.clear();
            for (size_t c = 0; c < names.size(); ++c) {
                if (c)
                    line.push_back(',');
                line += TSLtabCL::QuoteCSV(first[c]);
            }
            line.push_back('\n');
            return stream.WriteLine(line);
        };
        bool ok = row(names.data());
        // Stops at the first failed write, and a failed Close also fails the save.
        for (size_t r = 0; ok && r < records; ++r)
            ok = row(cells.data() + r * names.size());
        return ok && stream.Close();
    }
};

// --- Benchmarks ------------------------------------------------------------------

void finish(benchmark::State& state, int64_t records, size_t checksum, const MemoryProbe& probe)
{
    const auto bytes = static_cast<double>(fs::file_size(dataFile(records)));
    // Throughput is always the generated file's size per iteration, the save benchmarks included,
    // so their MB/s compare directly with the load benchmarks.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["records"] = static_cast<double>(records);
    // The sum of cell lengths from the last iteration; the table run and the baseline run of one
    // size should show the same checksum. The fill benchmarks pass 0.
    state.counters["checksum"] = static_cast<double>(checksum);
    probe.report(state, static_cast<double>(records) * 13, bytes);
}

void BM_TableLoadReadByWideName(benchmark::State& state)
{
    const int64_t records = state.range(0);
    const std::string path = dataFile(records).string();
    const MemoryProbe probe;
    size_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        // Built inside the loop, so every iteration times the load, the reads and the destruction
        // of the table.
        TSLtabCL table;
        if (!table.LoadCSV(path) || table.GetRecCount() != records)
            state.SkipWithError("load failed");
        // Reads go record by record through all 13 columns by UTF-16 name; BM_TableLoadReadByName
        // does the same reads with the CP932 names.
        for (int32_t r = 1; r <= table.GetRecCount(); ++r)
            for (const char16_t* name : kColumns)
                checksum += table.GetCell(r, std::u16string_view(name)).size();
    }
    finish(state, records, checksum, probe);
}

void BM_TableLoadReadByName(benchmark::State& state)
{
    const int64_t records = state.range(0);
    const std::string path = dataFile(records).string();
    const MemoryProbe probe;
    size_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        TSLtabCL table;
        if (!table.LoadCSV(path) || table.GetRecCount() != records)
            state.SkipWithError("load failed");
        for (int32_t r = 1; r <= table.GetRecCount(); ++r)
            for (const std::string& name : pool().names)
                checksum += table.GetCell(r, std::string_view(name)).size();
    }
    finish(state, records, checksum, probe);
}

void BM_BaselineLoadReadByName(benchmark::State& state)
{
    const int64_t records = state.range(0);
    const std::string path = dataFile(records).string();
    const MemoryProbe probe;
    size_t checksum = 0;
    for (auto _ : state) {
        checksum = 0;
        MemoryTable table;
        if (!table.load(path) || table.records != static_cast<size_t>(records))
            state.SkipWithError("load failed");
        for (size_t r = 1; r <= table.records; ++r)
            for (const std::string& name : pool().names)
                checksum += table.get(r, name).size();
    }
    finish(state, records, checksum, probe);
}

void BM_TableFillByWideNameSave(benchmark::State& state)
{
    const int64_t records = state.range(0);
    // Each iteration overwrites the same output file.
    const fs::path out = benchFolder() / "out-table.csv";
    const MemoryProbe probe;
    for (auto _ : state) {
        TSLtabCL table;
        // Names the 13 columns, numbered from 1, before any cell is set by name.
        for (int c = 0; c < 13; ++c)
            table.SetColName(c + 1, std::u16string_view(kColumns[c]));
        for (int32_t r = 1; r <= records; ++r)
            for (int c = 0; c < 13; ++c)
                table.SetCell(r, std::u16string_view(kColumns[c]), std::string_view(pool().cell(r, c)));
        if (!table.SaveCSV(out.string()))
            state.SkipWithError("save failed");
    }
    finish(state, records, 0, probe);
    // The sizes match only when SaveCSV writes the header, the quoting and the line endings
    // exactly as dataFile did; the check runs once, after all iterations.
    if (fs::file_size(out) != fs::file_size(dataFile(records)))
        state.SkipWithError("saved file differs in size from the generated one");
}

void BM_BaselineFillByNameSave(benchmark::State& state)
{
    const int64_t records = state.range(0);
    const fs::path out = benchFolder() / "out-baseline.csv";
    const MemoryProbe probe;
    for (auto _ : state) {
        MemoryTable table;
        // The header comes from the pool, so set finds each column by its CP932 name.
        table.names = pool().names;
        for (size_t r = 1; r <= static_cast<size_t>(records); ++r)
            for (int c = 0; c < 13; ++c)
                table.set(r, pool().names[static_cast<size_t>(c)], pool().cell(static_cast<int64_t>(r), c));
        if (!table.save(out.string()))
            state.SkipWithError("save failed");
    }
    finish(state, records, 0, probe);
}

void sizes(benchmark::internal::Benchmark* b)
{
    // Three file sizes, with times in milliseconds; UseRealTime makes wall time decide the
    // iteration count and the rates, while the process CPU time is still reported.
    b->Arg(751)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(BM_TableLoadReadByWideName)->Apply(sizes);
BENCHMARK(BM_TableLoadReadByName)->Apply(sizes);
BENCHMARK(BM_BaselineLoadReadByName)->Apply(sizes);
BENCHMARK(BM_TableFillByWideNameSave)->Apply(sizes);
BENCHMARK(BM_BaselineFillByNameSave)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    // This program's own flags are taken out, and every other argument, argv[0] included, is
    // passed on to google benchmark.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--bench_folder=", 0) == 0) {
            // 15 and 16 are the lengths of the two prefixes. Flags are handled in order, so a
            // --bench_folder after --generate_only has no effect.
            benchFolder() = std::string(arg.substr(15));
        } else if (arg.rfind("--generate_only=", 0) == 0) {
            benchFolder() = std::string(arg.substr(16));
            // Writes any missing files for all three sizes and prints their paths, then exits
            // without running a benchmark.
            for (int64_t n : {751, 100000, 1000000})
                std::printf("%s\n", dataFile(n).c_str());
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
