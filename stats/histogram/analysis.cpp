#include "stats/histogram/analysis.h"

#include "stats/extended_narrowed.h"
#include "stats/generator.h"
#include "stats/moments.h"
#include "stats/workers.h"
#include "stats/parallel_samples.h"
#include "stats/truncation.h"

namespace glimbo::stats {
namespace {

constexpr float kLowest = -2147483648.0f;  // where every maximum starts
constexpr float kHighest = 2147483648.0f;  // where every minimum starts

// A value that is not a number never becomes the maximum ...
void UpdateMaximum(float value, float& maximum) {
  if (value > maximum) maximum = value;
}
// ... and always becomes the minimum, as does any value after such a minimum.
void UpdateMinimum(float value, float& minimum) {
  // Values 3, NaN, 5 leave 5: the NaN discards the 3, and the 5 then replaces the NaN.
  if (!(value >= minimum)) minimum = value;
}

struct AxisSample {
  int list = kNoItemIndex;                 // the selected item of the axis's list
  const Distribution* law = &kUniform;     // its distribution
  double sum = 0;
  double sumOfSquares = 0;
  float maximum = kLowest;
  float minimum = kHighest;
  double mean = 0;
  double variance = 0;

  // The value's share of the sum, the extremes and the sum of squares, in
  // the order of the chain.
  [[gnu::always_inline]] void Add(float value) {
    sum = ExtendedSum(sum, value);
    UpdateMaximum(value, maximum);
    UpdateMinimum(value, minimum);
    // value * value is exact in double (and in extended).
    sumOfSquares = ExtendedSum(sumOfSquares, static_cast<double>(value) * value);
  }
  void Select(int index) {
    list = index;
    law = &DistributionOf(index);
  }
};

// Pairs (X, Z) at cells (i, i + 1), stored as generated, on every usable
// processor (parallel_samples.h): the values on any thread, each axis's
// sums and extremes in the order of the chain.
void GeneratePairs(Generator& generator, int32_t sigma, SampleStore& store, AxisSample& x,
                   AxisSample& z, const ProgressStage& stage) {
  float* samples = store.Samples.data();
  const int lawX = x.list, lawZ = z.list;
  SampleSteps steps;
  steps.unit = 2;
  steps.cells = samples;
  steps.transform = [=](const Extended* states, uint64_t first, uint32_t count) {
    float* cells = samples + first;
    if (lawX == lawZ) {
      MakeAxisValues(states, count, 1, lawX, sigma, cells);
    } else {
      MakeAxisValues(states, count / 2, 2, lawX, sigma, cells);
      MakeAxisValues(states + 1, count / 2, 2, lawZ, sigma, cells + 1);
    }
  };
  steps.takeInOrder = [samples, &x, &z](uint64_t first, uint32_t count) {
    const float* cells = samples + first;
    for (uint32_t k = 0; k < count; k += 2) {
      x.Add(cells[k]);
      z.Add(cells[k + 1]);
    }
  };
  const LawScale scale = ScaleOf(sigma);
  WithQuickValue(lawX, [&](auto valueX) {
    WithQuickValue(lawZ, [&](auto valueZ) {
      steps.makeAndTake = [=, &x, &z](Generator& chain, uint64_t first, uint32_t count) {
        float* cells = samples + first;
        chain.Walk<2>(count / 2, [&](uint32_t u, const Extended* states) {
          float* pair = cells + std::size_t{u} * 2;
          pair[0] = valueX(states[0], scale);
          pair[1] = valueZ(states[1], scale);
          x.Add(pair[0]);
          z.Add(pair[1]);
        });
      };
    });
  });
  MakeSamples(generator, store.DrawCount, ThreadsAvailable(), steps, stage);
}

void ComputeMoments(double n, AxisSample& x, AxisSample& z) {
  for (AxisSample* a : {&x, &z}) {
    a->mean = MeanOf(a->sum, n);
    a->variance = VarianceOf(a->sumOfSquares, a->mean, n);
  }
}

// (max - min) / K, K as a signed integer.
double BinWidth(const AxisSample& a, int32_t lastBin) {
  return static_cast<double>((static_cast<Extended>(a.maximum) - a.minimum) / lastBin);
}

HistogramAxis AxisOf(const SampleStore& store, const AxisSample& a, uint32_t first,
                     double width, int32_t sigma, FloatArray& hist, FloatArray& theory) {
  HistogramAxis axis;
  axis.samples = store.Samples.data();
  axis.drawCount = store.DrawCount;
  axis.first = first;
  axis.width = width;
  axis.minimum = a.minimum;
  axis.law = a.law;
  axis.sigma = sigma;
  axis.sigmaSquared = WrappedSquare(sigma);
  axis.hist = hist.data();
  axis.theory = theory.data();
  axis.bins = static_cast<uint32_t>(hist.size());
  return axis;
}

struct CellRange {
  float maximum = kLowest;
  float minimum = kHighest;
  Extended Normaliser() const { return static_cast<Extended>(maximum) + minimum; }
};

CellRange RangeOf(const FloatArray& cells) {
  // With no cells the starting extremes remain and add up to 0, but Normalise then has nothing to
  // divide.
  CellRange range;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    UpdateMaximum(cells[i], range.maximum);
    UpdateMinimum(cells[i], range.minimum);
  }
  return range;
}

// Divides both histograms by their largest + smallest cell, the empirical
// one by its distribution's divisor as well, and sums the squared differences.
double Normalise(FloatArray& hist, FloatArray& theory, const Distribution& law) {
  const Extended histScale = RangeOf(hist).Normaliser();
  const Extended theoryScale = RangeOf(theory).Normaliser();
  double squares = 0;
  for (std::size_t i = 0; i < hist.size(); ++i) {
    hist[i] = static_cast<float>(hist[i] / histScale);
    if (law.empiricalDivisor != 1) hist[i] = static_cast<float>(hist[i] / law.empiricalDivisor);
    theory[i] = static_cast<float>(theory[i] / theoryScale);
    Extended difference = static_cast<Extended>(hist[i]) - theory[i];
    squares = static_cast<double>(squares + difference * difference);
  }
  return squares;
}

}  // namespace

void RunHistogramAnalysis(PanelFields& panel, SampleStore& store, const BinPasses& passes,
                          Progress* progress) {
  // Shares of the work at 10^7 Rayleigh pairs and 100 bins; the theory sums
  // grow with the bins.
  const ProgressStage whole(progress);
  TimerHold timer(panel);
  panel.Clear(Field::Edit5);
  panel.Clear(Field::Edit8);

  Generator generator(panel);
  const double n = CountMinusOne(TruncToInt64(panel.ReadReal(Field::Edit3)));
  const int32_t sigma = panel.ReadInteger(Field::Edit10);
  const uint32_t pairs = static_cast<uint32_t>(TruncToInt64(n));
  store.DrawCount = pairs * 2u;
  store.Samples.Resize(AsSignedLength(store.DrawCount + 1));

  AxisSample x, z;
  x.Select(panel.ItemIndex(List::ComboBox1));
  z.Select(panel.ItemIndex(List::ComboBox3));
  GeneratePairs(generator, sigma, store, x, z, whole.Part(0, 0.65));
  ComputeMoments(n, x, z);
  panel.WriteReal(Field::Edit4, x.mean);
  panel.WriteReal(Field::Edit6, z.mean);
  panel.WriteReal(Field::Edit9, x.variance);
  panel.WriteReal(Field::Edit7, z.variance);

  const int32_t bins = panel.ReadInteger(Field::Edit11);
  for (FloatArray* a : {&store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ})
    a->Resize(bins);
  const int32_t lastBin = bins - 1;  // bins >= 0 here: the resize refuses less
  const double widthX = BinWidth(x, lastBin);
  const double widthZ = BinWidth(z, lastBin);
  panel.WriteReal(Field::Edit16, widthX);

  // With no bins (B = 0) there is no cell to fill, and U comes out as 0.
  passes(AxisOf(store, x, 0, widthX, sigma, store.HistX, store.TheoryX),
         AxisOf(store, z, 1, widthZ, sigma, store.HistZ, store.TheoryZ), whole.Part(0.65, 1));
  whole.Done();

  panel.WriteReal(Field::Edit12, x.maximum);
  panel.WriteReal(Field::Edit14, z.maximum);
  const double squaresX = Normalise(store.HistX, store.TheoryX, *x.law);
  panel.WriteReal(Field::Edit17, widthZ);
  panel.WriteReal(Field::Edit13, x.minimum);
  panel.WriteReal(Field::Edit15, z.minimum);
  const double squaresZ = Normalise(store.HistZ, store.TheoryZ, *z.law);
  store.DrawCount = static_cast<uint32_t>(lastBin);

  const double goodnessX = static_cast<double>(panel.ReadReal(Field::Edit18) * squaresX);
  const double goodnessZ = static_cast<double>(panel.ReadReal(Field::Edit18) * squaresZ);
  panel.WriteReal(Field::Edit19, goodnessX);
  panel.WriteReal(Field::Edit20, goodnessZ);
  timer.Release();
}

}  // namespace glimbo::stats
