// SPDX-License-Identifier: GPL-3.0-or-later
// Time of a full redraw of the year page against a bare clear of the same
// area, both on the surface the window draws on, through the same canvas:
// the page surface, and the window's image on a screen scaled by 2.
//
//   bench_page [--benchmark_...]
//
// Prints each time (medians of 5 runs), then the ratio redraw ÷ clear for
// each page size and scale, in wall-clock and in CPU time. Meant to be built
// as the program is (the project's default build type, RelWithDebInfo), so
// that it times the code users run.

#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/pagesurface.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <map>
#include <string>

namespace jourmois {

namespace {

struct PageSize
{
    const char *name;
    int w;
    int h;
    int scale; // surface pixels per page pixel
};

// Medians of several runs, steadier on a busy machine.
constexpr int repetitions = 5;

// The page of the default window and the largest page the surface holds,
// on the page surface and on a screen scaled by 2.
constexpr PageSize pageSizes[] = {
    {"default", 27, 25, 1}, {"largest", 55, 45, 1}, {"default@2", 27, 25, 2}, {"largest@2", 55, 45, 2}};

// The surface the window draws that page on: at scale 1 the 1600 × 1200
// page surface; at scale 2 the view's image of the page at the screen's
// resolution, as large as the visible page at that scale.
QImage &surface(const PageSize &size)
{
    static std::map<std::string, QImage> surfaces;
    QImage &image = surfaces[size.name];
    if (image.isNull()) {
        const QSize visible(pageWidth(size.w), pageHeight(size.h));
        image = pageImage(size.scale == 1 ? QSize(1600, 1200) : visible * size.scale);
        image.fill(Qt::white);
    }
    return image;
}

YearPage pageState(const PageSize &size)
{
    YearPage state;
    state.shownYear = 2024;
    state.today = std::chrono::year{2024} / 3 / 15;
    state.pickedDay = std::chrono::year{2024} / 5 / 20;
    state.cellSize.w = size.w;
    state.cellSize.h = size.h;
    state.visibleSize.setWidth(pageWidth(size.w));
    state.visibleSize.setHeight(pageHeight(size.h));
    return state;
}

void redraw(benchmark::State &bench, PageSize size)
{
    PageCanvas canvas(surface(size), size.scale);
    const YearPage state = pageState(size);
    paintYearPage(canvas, state); // fonts and names are made once, not per redraw
    for (auto _ : bench) {
        paintYearPage(canvas, state);
        benchmark::DoNotOptimize(surface(size).constBits());
        benchmark::ClobberMemory();
    }
}

void clear(benchmark::State &bench, PageSize size)
{
    PageCanvas canvas(surface(size), size.scale);
    const YearPage state = pageState(size);
    canvas.setPenColor(PageColor::white);
    canvas.setBrushColor(PageColor::white);
    for (auto _ : bench) {
        canvas.drawRect(0, 0, state.visibleSize.width(), state.visibleSize.height());
        benchmark::DoNotOptimize(surface(size).constBits());
        benchmark::ClobberMemory();
    }
}

// Console output as usual, and the time per iteration of every run kept for
// the closing summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // The median of the repetitions when there is one, else the run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !times.contains(run.run_name.function_name)))
                times[run.run_name.function_name] = {run.GetAdjustedRealTime() * multiplier(run.time_unit),
                                                     run.GetAdjustedCPUTime() * multiplier(run.time_unit)};
        }
    }

    void printRatio(const PageSize &size) const
    {
        const auto redrawn = times.find(std::string("paintYearPage/") + size.name);
        const auto cleared = times.find(std::string("clear/") + size.name);
        if (redrawn == times.end() || cleared == times.end() || cleared->second.real <= 0 || cleared->second.cpu <= 0)
            return;
        const Time &r = redrawn->second, &c = cleared->second;
        std::printf("%s page (w %d, h %d, scale %d): redraw %.0f us, clear %.0f us, redraw / clear = %.2f"
                    " (CPU time: %.0f us, %.0f us, %.2f)\n",
                    size.name, size.w, size.h, size.scale, r.real / 1000, c.real / 1000, r.real / c.real, r.cpu / 1000,
                    c.cpu / 1000, r.cpu / c.cpu);
    }

private:
    static double multiplier(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    struct Time
    {
        double real; // nanoseconds per iteration
        double cpu;
    };
    std::map<std::string, Time> times;
};

} // namespace

int run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    for (const PageSize &size : pageSizes) {
        benchmark::RegisterBenchmark((std::string("paintYearPage/") + size.name).c_str(), redraw, size)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("clear/") + size.name).c_str(), clear, size)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const PageSize &size : pageSizes)
        reporter.printRatio(size);
    return 0;
}

} // namespace jourmois

int main(int argc, char **argv)
{
    return jourmois::run(argc, argv);
}
