// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window's rebuilds, offscreen: the header list of a group of
// 10 000 and of 100 000 article files (all of them read, threaded and
// added as one batch of rows, then laid out and painted once), the same
// reading and threading without a window, and the groups pane of 200
// subscribed groups with their article counts. Peak memory is the
// process's high-water mark during the measured rebuilds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>

#include "bench/ProcStatus.h"
#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MApplication.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "prefs/Subscriptions.h"
#include "reader/ArticleSummary.h"
#include "reader/GroupsModel.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/ThreadOrder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TempHome.h"

namespace {

constexpr const char* kServer = "news.example.net";

// Starts a new high-water mark at the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The application of the whole run; it goes before main() returns, while
// Qt's own globals still exist.
std::unique_ptr<MApplication> application;

void NeedApplication() {
  if (application) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  application = std::make_unique<MApplication>("application/x-vnd.Parchlet-Bench");
}

// A home of its own for each kind of benchmark, so that the groups made
// for one do not weigh on another.
class Store {
 public:
  static Store& Use(const std::string& kind) {
    NeedApplication();
    static std::map<std::string, std::unique_ptr<Store>> stores;
    std::unique_ptr<Store>& store = stores[kind];
    if (!store) store.reset(new Store);
    alldirs = store->dirs_.get();
    return *store;
  }

  // A group of `count` articles as the engine leaves them: threads of one
  // to eight articles, each answer naming the whole thread above it.
  std::string Group(int count) {
    std::string name = "bench.headers." + std::to_string(count);
    if (made_.count(name)) return name;
    prefs::Subscribe(kServer, name);
    BDirectory folder((home_.Home() + "/News/" + name).c_str());
    for (int i = 0, thread = 0; i < count; ++thread)
      for (int k = 0; k < 1 + thread % 8 && i < count; ++k, ++i) WriteArticle(&folder, name, i, thread, k);
    made_.insert(name);
    // The summary index reads again files changed in the second before it
    // was made: new files settle first, as they would have long since.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    return name;
  }

  // `groups` groups of `articles` articles each.
  void Groups(int groups, int articles) {
    for (int g = 0; g < groups; ++g) {
      std::string name = "bench.pane." + std::to_string(g);
      if (made_.count(name)) continue;
      prefs::Subscribe(std::string("server") + std::to_string(g % 5) + ".example.net", name);
      BDirectory folder((home_.Home() + "/News/" + name).c_str());
      for (int i = 0; i < articles; ++i) WriteArticle(&folder, name, i, i, 0);
      made_.insert(name);
    }
  }

  BDirectory Folder(const std::string& group) const {
    return BDirectory((home_.Home() + "/News/" + group).c_str());
  }

  // Drops the summary index, so that the next open reads every file again.
  void DropIndex() const {
    std::error_code ec;
    std::filesystem::remove_all(home_.Home() + "/.cache/Parchlet", ec);
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') std::filesystem::remove_all(std::string(cache) + "/Parchlet", ec);
  }

 private:
  Store() : dirs_(std::make_unique<NewsDirs>()) {}

  static std::string Id(int thread, int k) {
    return "t" + std::to_string(thread) + "." + std::to_string(k) + "@bench.example";
  }

  static void WriteArticle(BDirectory* folder, const std::string& group, int number, int thread, int k) {
    std::string id = Id(thread, k);
    std::string subject = (k == 0 ? "" : "Re: ") + std::string("Thread number ") + std::to_string(thread);
    std::string references;
    for (int r = 0; r < k; ++r) references += (r ? " <" : "<") + Id(thread, r) + ">";
    std::string text = "Path: bench!not-for-mail\nFrom: Ann Example <ann@example.net>\nNewsgroups: " + group +
                       "\nSubject: " + subject + "\nDate: Tue, 22 Dec 2026 12:00:00 +0000\nMessage-ID: <" + id +
                       ">\n" + (references.empty() ? "" : "References: " + references + "\n") + "Lines: 12\n";
    NewsFile file(folder, id.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    file.SetNewsType();
    file.SetGroup(group.c_str());
    file.SetStatus(number % 3 ? NewsFile::kStateUnread : NewsFile::kStateRead);
    file.SetMsgNumber(&number);
    file.SetMsgID(id.c_str());
    file.SetLocation(NewsFile::kLocationRemote);
    file.Write(text.data(), text.size());
    file.SetSubject(subject.c_str());
    file.SetAuthor("Ann Example <ann@example.net>");
    file.SetDate("Tue, 22 Dec 2026 12:00:00 +0000");
    int32 lines = 12;
    file.SetLines(&lines);
  }

  TempHome home_;
  std::unique_ptr<NewsDirs> dirs_;
  std::set<std::string> made_;
};

// A shown window whose engine is a looper nobody runs.
class BenchWindow {
 public:
  BenchWindow() : window_(new MainWindow(engine_.Messenger())) {
    window_->Show();
    QApplication::processEvents();
  }
  ~BenchWindow() {
    window_->Quit();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Selects the group's row as a click would; true when it is there.
  bool SelectGroup(const std::string& group) {
    ColumnListView* pane = window_->GroupsPane();
    for (int32 i = 0; i < pane->CountItems(); ++i) {
      const GroupRecord* record = GroupsModel::RecordOf(pane->ItemAt(i));
      if (!record || record->group != group) continue;
      pane->Select(i);
      QApplication::processEvents();
      return true;
    }
    return false;
  }
  void Handle(uint32 what) {
    BMessage message(what);
    window_->MessageReceived(&message);
    // The relayout and the first paint belong to the rebuild.
    QApplication::processEvents();
  }
  MainWindow* Window() const { return window_; }

 private:
  BLooper engine_{"bench engine"};
  MainWindow* window_;
};

void Peaks(benchmark::State& state, long before) {
  state.counters["peak_MB"] = double(StatusKb("VmHWM")) / 1024;
  state.counters["above_start_MB"] = double(StatusKb("VmHWM") - before) / 1024;
}

// The second argument 1: a cold index (dropped before each open), 0: the
// index the previous open left.
void HeaderListRebuild(benchmark::State& state) {
  AlertRecorder alerts;
  int count = int(state.range(0));
  bool cold = state.range(1) != 0;
  Store& store = Store::Use("headers");
  std::string group = store.Group(count);
  BenchWindow bench;
  if (!bench.SelectGroup(group) || bench.Window()->HeaderList()->CountItems() != count) {
    state.SkipWithError("the group did not show");
    return;
  }
  long before = StatusKb("VmRSS");
  ResetPeak();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      store.DropIndex();
      state.ResumeTiming();
    }
    bench.Handle(READ_HEADERS);
  }
  state.counters["rows"] = double(bench.Window()->HeaderList()->CountItems());
  state.counters["alerts"] = double(alerts.Texts().size());
  Peaks(state, before);
}

void ReadAndThread(benchmark::State& state) {
  int count = int(state.range(0));
  std::string group = Store::Use("headers").Group(count);
  long before = StatusKb("VmRSS");
  ResetPeak();
  size_t rows = 0;
  for (auto _ : state) {
    BDirectory folder = Store::Use("headers").Folder(group);
    std::vector<ArticleRecord> articles;
    std::vector<ThreadOrder::Article> keys;
    BEntry entry;
    while (folder.GetNextEntry(&entry) == B_OK) articles.push_back(ArticleSummary::Read(entry));
    for (const ArticleRecord& article : articles) keys.push_back({article.messageId, article.references});
    rows = ThreadOrder::Arrange(keys).size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(rows);
  Peaks(state, before);
}

void GroupsPaneRebuild(benchmark::State& state) {
  AlertRecorder alerts;
  int articles = int(state.range(0));
  Store::Use("pane" + std::to_string(articles)).Groups(200, articles);
  BenchWindow bench;
  long before = StatusKb("VmRSS");
  ResetPeak();
  for (auto _ : state) bench.Handle(READ_SUBSCRIBED);
  state.counters["rows"] = double(bench.Window()->GroupsPane()->FullListCountItems());
  state.counters["alerts"] = double(alerts.Texts().size());
  Peaks(state, before);
}

// The first window over a store of 110 000 articles (a group of 10 000
// and one of 100 000): made, shown and its groups pane counted. The
// argument 1: a cold index, 0: the index the previous window left, 2: no
// articles at all.
void FirstWindow(benchmark::State& state) {
  AlertRecorder alerts;
  bool cold = state.range(0) == 1;
  // 2: the same window over a store with one empty group, for what the
  // window costs without counting.
  Store& store = Store::Use(state.range(0) == 2 ? "one empty group" : "headers");
  if (state.range(0) == 2) {
    store.Group(0);
  } else {
    store.Group(10000);
    store.Group(100000);
  }
  int32 rows = 0;
  // A warm index is one an earlier window left.
  std::unique_ptr<BenchWindow> bench = cold ? nullptr : std::make_unique<BenchWindow>();
  for (auto _ : state) {
    // The previous window goes outside the time.
    state.PauseTiming();
    bench.reset();
    if (cold) store.DropIndex();
    state.ResumeTiming();
    bench = std::make_unique<BenchWindow>();
    rows = bench->Window()->GroupsPane()->FullListCountItems();
  }
  bench.reset();
  state.counters["rows"] = double(rows);
  state.counters["alerts"] = double(alerts.Texts().size());
}

// What the list costs beyond the records: the heap taken by making the
// rows of 100 000 summaries and showing them in the header list, per row.
void RowsBeyondRecords(benchmark::State& state) {
  NeedApplication();
  AlertRecorder alerts;
  int count = int(state.range(0));
  std::vector<ArticleRecord> articles(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ArticleRecord& article = articles[size_t(i)];
    article.fileName = "t" + std::to_string(i) + ".0@bench.example";
    article.messageId = article.fileName;
    article.subject = "Thread number " + std::to_string(i);
    article.author = "Ann Example <ann@example.net>";
    article.date = "Tue, 22 Dec 2026 12:00:00 +0000";
    article.sortTime = i;
    article.lines = 12;
    article.state = ArticleRecord::State::kUnread;
  }
  BenchWindow bench;
  ColumnListView* list = bench.Window()->HeaderList();
  HeaderModel model;
  model.Reset(std::move(articles), 0);
  double perRow = 0;
  for (auto _ : state) {
    list->MakeEmpty();
    QApplication::processEvents();
    size_t before = mallinfo2().uordblks;
    list->AddList(model.MakeRows());
    QApplication::processEvents();
    perRow = double(mallinfo2().uordblks - before) / count;
  }
  state.counters["rows"] = double(list->CountItems());
  state.counters["bytes_per_row"] = perRow;
  state.counters["record_bytes"] = double(sizeof(ArticleSummary));
  list->MakeEmpty();
}

// One keystroke in the filter field over a group of 100 000: the typed
// text grows a letter at a time, each step narrowing the rows and
// showing them (the second argument 1: only the first letter, which
// every row matches, again and again: the worst keystroke). The time is
// per keystroke.
void FilterKeystroke(benchmark::State& state) {
  AlertRecorder alerts;
  int count = int(state.range(0));
  std::string group = Store::Use("headers").Group(count);
  BenchWindow bench;
  if (!bench.SelectGroup(group) || bench.Window()->HeaderList()->CountItems() != count) {
    state.SkipWithError("the group did not show");
    return;
  }
  const std::string typed = "THREAD NUMBER 4242";
  size_t letter = 0;
  for (auto _ : state) {
    letter = state.range(1) ? 1 : letter % typed.size() + 1;
    BMessage message(reader_layout::kFilterChanged);
    message.AddString("text", typed.substr(0, letter));
    bench.Window()->MessageReceived(&message);
    QApplication::processEvents();
  }
  state.counters["rows_at_end"] = double(bench.Window()->HeaderList()->CountItems());
  state.counters["alerts"] = double(alerts.Texts().size());
}

}  // namespace

BENCHMARK(FilterKeystroke)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(36);
BENCHMARK(RowsBeyondRecords)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ReadAndThread)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeaderListRebuild)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(FirstWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GroupsPaneRebuild)->ArgName("articles_per_group")->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  application.reset();
  return 0;
}
