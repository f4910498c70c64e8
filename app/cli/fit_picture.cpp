#include "app/cli/fit_picture.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QHashFunctions>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/cli/fit_picture_words.h"
#include "export/picture_file.h"
#include "stats/distributions/distributions.h"
#include "stats/fit_verdict.h"
#include "stats/goodness_of_fit.h"
#include "stats/number_text.h"
#include "view/vector_frame.h"

namespace glimbo::cli {
namespace {

// The page in points (PDF) or pixels (PNG, BMP, SVG).
constexpr int kWidth = 1200;
constexpr int kHeight = 1100;
// Significant digits of the numbers in the captions.
constexpr int kCaptionDigits = 4;
// The most points a curve of the sample is drawn with: about one a pixel.
constexpr std::size_t kCurvePoints = 1000;
// Points of the law's F across the panel.
constexpr int kLawPoints = 600;

const QColor kLawColour(40, 90, 200);
const QColor kSampleColour(30, 30, 30);
const QColor kMarkColour(210, 30, 30);
const QColor kBandColour(240, 170, 40);
const QColor kObservedColour(110, 170, 80);

const FitPictureWords& kWords = kFitPictureWords;

struct AxisPicture {
  const stats::FitAxis* axis;
  const stats::Distribution* law;
  int32_t sigma;
  stats::AxisFit fit;
  stats::FitDetails details;
};

// Qt's own warnings are no business of glimbo-cli's user; its failures are.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The plot is a widget, which needs an application object: one on the
// platform without a display whose fonts are fontconfig's (the offscreen
// platform would make a runtime folder), made once and never shown.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qInstallMessageHandler(QuietMessages);
  // Qt's PDF writer numbers the fonts in the order of a hash table, which
  // is seeded anew by each process unless told otherwise: the same run
  // writes the same bytes only with one seed.
  QHashSeed::setDeterministicGlobalSeed();
  static int argc = 3;
  static char name[] = "glimbo-cli", option[] = "-platform", platform[] = "minimal:enable_fonts";
  static char* argv[] = {name, option, platform, nullptr};
  static auto* application = new QApplication(argc, argv);
  (void)application;
}

// Numbers as the rest of the program writes them, with the run's separator.
class NumberWriter {
public:
  explicit NumberWriter(std::string separator) : separator_(std::move(separator)) {}
  QString operator()(double value, int digits = kCaptionDigits) const {
    return QString::fromStdString(stats::RealToText(value, separator_, digits));
  }

private:
  std::string separator_;
};

// The library's round steps, labelled with the run's separator: a tick is
// a whole multiple of its step, so 15 digits write it without the binary
// rounding of the multiplication (0,3, not 0,300000000000000044).
template <class Ticker>
class SeparatorTicker : public Ticker {
public:
  explicit SeparatorTicker(NumberWriter number) : number_(std::move(number)) {}

protected:
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return number_(std::abs(tick) < 1e-12 ? 0.0 : tick, 15);
  }

private:
  NumberWriter number_;
};

QString VerdictOf(double p) {
  return QString(stats::Rejected(p) ? kWords.rejected : kWords.kept).arg(stats::kFitLevel * 100);
}

QFont FontOf(int pixels, bool bold = false) {
  QFont font("Liberation Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QCPTextElement* Caption(QCustomPlot& plot, const QString& text, int pixels, bool bold = false) {
  auto* caption = new QCPTextElement(&plot, text, FontOf(pixels, bold));
  caption->setMargins(QMargins(4, 4, 4, 4));
  return caption;
}

// A legend laid out as a block of rows under its panels.
QCPLegend* Legend(int columns) {
  auto* legend = new QCPLegend;
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setWrap(columns);
  legend->setFont(FontOf(12));
  legend->setIconSize(28, 12);
  legend->setBorderPen(QPen(QColor(150, 150, 150)));
  return legend;
}

// A panel with its labelled axes and round ticks.
QCPAxisRect* Panel(QCustomPlot& plot, const NumberWriter& number, const QString& xLabel, const QString& yLabel,
                   QCPMarginGroup* group, QSharedPointer<QCPAxisTicker> xTicker = {}) {
  auto* rect = new QCPAxisRect(&plot);
  rect->setMarginGroup(QCP::msLeft | QCP::msRight, group);
  for (QCPAxis* axis : {rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft)}) {
    axis->setTickLabelFont(FontOf(12));
    axis->setLabelFont(FontOf(13));
    axis->setTicker(QSharedPointer<SeparatorTicker<QCPAxisTicker>>::create(number));
    axis->grid()->setPen(QPen(QColor(220, 220, 220), 1, Qt::DotLine));
  }
  if (xTicker) rect->axis(QCPAxis::atBottom)->setTicker(xTicker);
  rect->axis(QCPAxis::atBottom)->setLabel(xLabel);
  rect->axis(QCPAxis::atLeft)->setLabel(yLabel);
  return rect;
}

QCPGraph* Graph(QCPAxisRect* rect, const QString& name, const QPen& pen) {
  QCPGraph* graph = rect->parentPlot()->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  graph->setName(name);
  graph->setPen(pen);
  return graph;
}

// A vertical line through the panel where the largest distance is.
void MarkPlace(QCPAxisRect* rect, double at) {
  auto* line = new QCPItemStraightLine(rect->parentPlot());
  line->setClipAxisRect(rect);
  line->point1->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  line->point2->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  line->point1->setCoords(at, 0);
  line->point2->setCoords(at, 1);
  line->setPen(QPen(kMarkColour, 1, Qt::DashLine));
}

// Fn over the law's F, and beneath it Fn - F with the critical band and
// the largest distance, from the values the verdict sorted.
void DrawKolmogorov(const AxisPicture& picture, const NumberWriter& number, QCPAxisRect* top, QCPAxisRect* bottom,
                    QCPLegend* legend) {
  const QString x = picture.axis->name;
  if (!picture.details.place || !picture.fit.ks) return;
  const stats::KolmogorovPlace& place = *picture.details.place;
  const std::vector<double>& sorted = place.sorted;
  const std::size_t n = sorted.size();
  const double count = static_cast<double>(n);
  const stats::LawScale scale = stats::ScaleOf(picture.sigma);
  double lo = sorted.front(), hi = sorted.back();
  if (!(hi > lo)) hi = lo + 1;
  for (QCPAxisRect* rect : {top, bottom}) rect->axis(QCPAxis::atBottom)->setRange(lo, hi);
  top->axis(QCPAxis::atLeft)->setRange(-0.02, 1.02);

  QVector<double> keys, values;
  for (int k = 0; k <= kLawPoints; ++k) {
    const double at = lo + (hi - lo) * k / kLawPoints;
    const double f = picture.law->probabilityBelow(at, scale);
    if (std::isnan(f)) continue;
    keys.push_back(at);
    values.push_back(f);
  }
  QCPGraph* law = Graph(top, QString(kWords.law).arg(x, picture.law->listItem), QPen(kLawColour, 2));
  law->setData(keys, values, true);

  // Fn holds (i + 1) / n from the (i + 1)-th value on: a step at the last
  // value of each run of sorted values.
  const std::size_t runs = std::min(n, kCurvePoints);
  keys.clear();
  values.clear();
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t last = (r + 1) * n / runs - 1;
    keys.push_back(sorted[last]);
    values.push_back(static_cast<double>(last + 1) / count);
  }
  QCPGraph* empirical = Graph(top, QString(kWords.empirical).arg(x, number(count, 15)), QPen(kSampleColour, 1.2));
  empirical->setLineStyle(QCPGraph::lsStepLeft);
  empirical->setData(keys, values, true);

  // Fn - F on both sides of each jump; where the values are more than the
  // curve's points, the lowest and the highest of each run, so that the
  // curve's envelope is the sample's.
  keys = {sorted.front()};
  values = {-picture.law->probabilityBelow(sorted.front(), scale)};
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t first = r * n / runs, end = (r + 1) * n / runs;
    double low = 2, high = -2, lowAt = 0, highAt = 0;
    for (std::size_t i = first; i < end; ++i) {
      const double f = picture.law->probabilityBelow(sorted[i], scale);
      const double below = static_cast<double>(i) / count - f, above = static_cast<double>(i + 1) / count - f;
      if (below < low) low = below, lowAt = sorted[i];
      if (above > high) high = above, highAt = sorted[i];
    }
    const bool lowFirst = lowAt <= highAt;
    keys.push_back(lowFirst ? lowAt : highAt);
    values.push_back(lowFirst ? low : high);
    keys.push_back(lowFirst ? highAt : lowAt);
    values.push_back(lowFirst ? high : low);
  }
  keys.push_back(sorted.back());
  values.push_back(1 - picture.law->probabilityBelow(sorted.back(), scale));
  const double critical = stats::KolmogorovCritical(n, stats::kFitLevel);
  const double reach = std::max(critical, place.d) * 1.25;
  bottom->axis(QCPAxis::atLeft)->setRange(-reach, reach);
  QCPGraph* upper = Graph(bottom, QString(kWords.band).arg(number(critical), number(stats::kFitLevel * 100)),
                          QPen(kBandColour, 1.5, Qt::DashLine));
  upper->setData({lo, hi}, {critical, critical}, true);
  QCPGraph* lower = Graph(bottom, QString(), QPen(kBandColour, 1.5, Qt::DashLine));
  lower->setData({lo, hi}, {-critical, -critical}, true);
  upper->setBrush(QColor(kBandColour.red(), kBandColour.green(), kBandColour.blue(), 45));
  upper->setChannelFillGraph(lower);
  QCPGraph* difference = Graph(bottom, QString(kWords.difference).arg(x), QPen(kSampleColour, 1));
  difference->setData(keys, values, true);

  // The largest distance: where it is in both panels, its two ends above,
  // its value below.
  QCPGraph* ends = Graph(top, QString(), QPen(kMarkColour, 2.5));
  ends->setData({place.at, place.at}, {place.law, place.empirical}, true);
  ends->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, kMarkColour, 5));
  QCPGraph* largest = Graph(bottom, QString(kWords.largest).arg(number(place.d), x, number(place.at)),
                            QPen(Qt::NoPen));
  largest->setLineStyle(QCPGraph::lsNone);
  largest->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, kMarkColour, kMarkColour, 9));
  largest->setData({place.at}, {place.empirical - place.law}, true);
  for (QCPAxisRect* rect : {top, bottom}) MarkPlace(rect, place.at);

  for (QCPGraph* graph : {law, empirical, difference, upper, largest}) graph->addToLegend(legend);
}

// The chi-square bins' counts against the ones the law expects, bin by bin.
void DrawChiSquare(const AxisPicture& picture, QCPAxisRect* rect, QCPLegend* legend) {
  if (!picture.details.bins || !picture.fit.chi) return;
  const stats::ChiSquareBins& bins = *picture.details.bins;
  const std::size_t count = bins.observed.size();
  QVector<double> keys, values, edges, expected;
  double top = bins.expected;
  for (std::size_t k = 0; k < count; ++k) {
    keys.push_back(static_cast<double>(k + 1));
    values.push_back(static_cast<double>(bins.observed[k]));
    top = std::max(top, values.back());
    edges.push_back(static_cast<double>(k) + 0.5);
    expected.push_back(bins.expected);
  }
  edges.push_back(static_cast<double>(count) + 0.5);
  expected.push_back(bins.expected);
  rect->axis(QCPAxis::atBottom)->setRange(0.5, static_cast<double>(count) + 0.5);
  rect->axis(QCPAxis::atLeft)->setRange(0, top * 1.1);

  auto* observed = new QCPBars(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  observed->setName(kWords.observed);
  observed->setWidth(0.8);
  observed->setPen(QPen(kObservedColour.darker(130)));
  observed->setBrush(kObservedColour);
  observed->setData(keys, values, true);
  QCPGraph* law = Graph(rect, kWords.expected, QPen(kMarkColour, 2));
  law->setLineStyle(QCPGraph::lsStepLeft);
  law->setData(edges, expected, true);
  observed->addToLegend(legend);
  law->addToLegend(legend);
}

// A column of a caption, panels and a legend: the panels take the height.
// A legend of nothing (a test not computed) is left out; the legend takes
// its plottables only once it is in the plot's layout.
void Settle(QCPLayoutGrid* column, QCPLegend* legend) {
  const bool empty = legend->itemCount() == 0;
  if (empty) {
    column->take(legend);
    delete legend;
    column->simplify();
  }
  QList<double> stretch(column->rowCount(), 1);
  stretch.front() = 0.01;
  if (!empty) stretch.back() = 0.01;
  column->setRowStretchFactors(stretch);
}

QString RunLine(const stats::PanelFields& panel) {
  using stats::Field;
  const auto text = [&](Field field) { return QString::fromStdString(panel.Text(field)); };
  const auto law = [&](stats::List list) { return QString(stats::DistributionOf(panel.ItemIndex(list)).listItem); };
  return QString(kWords.run)
      .arg(text(Field::Edit1), text(Field::Edit2), text(Field::Edit3), law(stats::kFitAxes[0].list),
           law(stats::kFitAxes[1].list), text(Field::Edit10), text(Field::Edit11));
}

// The page: its title and the run's line, then for each axis the
// Kolmogorov-Smirnov panels on the left and the chi-square one on the right,
// each column with its verdict above and its legend below.
// Each axis's verdict is computed as its panels are laid: the curves keep
// a thousand points or so, and the sorted values (800 MB for 10^8 pairs) go
// before the next axis's are made.
void Lay(QCustomPlot& plot, const stats::PanelFields& panel, const stats::SampleStore& store,
         const NumberWriter& number) {
  plot.plotLayout()->clear();
  plot.plotLayout()->setRowSpacing(2);
  plot.plotLayout()->addElement(0, 0, Caption(plot, kWords.title, 17, true));
  plot.plotLayout()->addElement(1, 0, Caption(plot, RunLine(panel), 13));
  auto* leftGroup = new QCPMarginGroup(&plot);
  auto* rightGroup = new QCPMarginGroup(&plot);
  const QString level = number(stats::kFitLevel * 100);
  for (std::size_t a = 0; a < stats::kFitAxes.size(); ++a) {
    const stats::FitInput input = stats::FitInputOf(panel, store, stats::kFitAxes[a]);
    AxisPicture picture{&stats::kFitAxes[a], input.law, input.sigma, {}, {}};
    picture.fit = stats::FitOf(input, picture.details);
    const QString axis = picture.axis->axis, x = picture.axis->name;
    auto* block = new QCPLayoutGrid;
    plot.plotLayout()->addElement(static_cast<int>(a) + 2, 0, block);
    block->setColumnSpacing(24);

    auto* left = new QCPLayoutGrid;
    block->addElement(0, 0, left);
    QString ksTitle = QString(kWords.kolmogorovTitle).arg(axis, kWords.undefined);
    if (picture.fit.ks)
      ksTitle = QString(kWords.kolmogorovTitle).arg(axis, VerdictOf(picture.fit.ks->p)) + '\n' +
                QString(kWords.kolmogorovNumbers).arg(number(picture.fit.ks->d), number(picture.fit.ks->p)) + '\n' +
                QString(kWords.kolmogorovCritical)
                    .arg(number(stats::KolmogorovCritical(picture.details.place->sorted.size(), stats::kFitLevel)),
                         level);
    left->addElement(0, 0, Caption(plot, ksTitle, 14, true));
    QCPAxisRect* top = Panel(plot, number, QString(kWords.valueAxis).arg(x),
                             QString(kWords.distributionAxis).arg(x), leftGroup);
    QCPAxisRect* bottom = Panel(plot, number, QString(kWords.valueAxis).arg(x),
                                QString(kWords.differenceAxis).arg(x), leftGroup);
    left->addElement(1, 0, top);
    left->addElement(2, 0, bottom);
    QCPLegend* ksLegend = Legend(2);
    left->addElement(3, 0, ksLegend);
    DrawKolmogorov(picture, number, top, bottom, ksLegend);
    Settle(left, ksLegend);

    auto* right = new QCPLayoutGrid;
    block->addElement(0, 1, right);
    QString chiTitle = QString(kWords.chiSquareTitle).arg(axis, kWords.undefined);
    if (picture.fit.chi)
      chiTitle = QString(kWords.chiSquareTitle).arg(axis, VerdictOf(picture.fit.chi->p)) + '\n' +
                 QString(kWords.chiSquareNumbers)
                     .arg(number(picture.fit.chi->chiSquare), number(static_cast<double>(picture.fit.chi->degrees)),
                          number(picture.fit.chi->p)) +
                 '\n' +
                 QString(kWords.chiSquareCritical)
                     .arg(number(stats::ChiSquareCritical(picture.fit.chi->degrees, stats::kFitLevel)), level);
    right->addElement(0, 0, Caption(plot, chiTitle, 14, true));
    // Bins are numbered 1, 2, ...: whole steps only.
    auto binTicker = QSharedPointer<SeparatorTicker<QCPAxisTickerFixed>>::create(number);
    binTicker->setTickStep(1);
    binTicker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    QCPAxisRect* bins = Panel(plot, number, kWords.binAxis, kWords.countAxis, rightGroup, binTicker);
    right->addElement(1, 0, bins);
    QCPLegend* chiLegend = Legend(2);
    right->addElement(2, 0, chiLegend);
    DrawChiSquare(picture, bins, chiLegend);
    Settle(right, chiLegend);
  }
  plot.plotLayout()->setRowStretchFactors({0.01, 0.01, 1, 1});
}

// Draws the laid-out plot on a painter of the page's size.
void Render(QCustomPlot& plot, QPaintDevice& device, bool vectors) {
  QCPPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (vectors) painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching | QCPPainter::pmNonCosmetic);
  plot.toPainter(&painter, kWidth, kHeight);
  painter.end();
}

}  // namespace

bool DrawFitPicture(const FitPictureJob& job, std::string& bytes, std::string& reason) {
  EnsureApplication();
  const stats::PanelFields& panel = *job.panel;
  const NumberWriter number(panel.DecimalSeparator());
  QCustomPlot plot;
  plot.setAntialiasedElements(QCP::aeAll);
  // Each panel's curves go to the legend under its own column.
  plot.setAutoAddPlottableToLegend(false);
  plot.setFont(FontOf(12));
  plot.resize(kWidth, kHeight);
  Lay(plot, panel, *job.store, number);

  QByteArray encoded;
  switch (job.type) {
    case exporting::PictureType::Pdf: {
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(72);
      writer.setPageSize(QPageSize(QSizeF(kWidth, kHeight), QPageSize::Point));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setCreator("glimbo-cli");
      writer.setTitle(kWords.title);
      Render(plot, writer, true);
      break;
    }
    case exporting::PictureType::Svg: {
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(QSize(kWidth, kHeight));
      generator.setViewBox(QRect(0, 0, kWidth, kHeight));
      generator.setTitle(kWords.title);
      Render(plot, generator, true);
      break;
    }
    default: {
      QImage image(kWidth, kHeight, QImage::Format_RGB32);
      image.fill(Qt::white);
      Render(plot, image, false);
      encoded = exporting::EncodePicture(image, job.type);
      break;
    }
  }
  if (encoded.isEmpty()) {
    reason = "cannot draw the fit picture";
    return false;
  }
  bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  if (job.type == exporting::PictureType::Pdf)
    view::SetReproducibleDate(bytes, view::VectorFormat::Pdf, std::getenv("SOURCE_DATE_EPOCH"));
  return true;
}

}  // namespace glimbo::cli

extern "C" __attribute__((visibility("default"))) bool glimbo_draw_fit_picture_v1(
    const glimbo::cli::FitPictureJob& job, std::string& bytes, std::string& reason) {
  try {
    return glimbo::cli::DrawFitPicture(job, bytes, reason);
  } catch (const std::exception& e) {
    reason = std::string("cannot draw the fit picture: ") + e.what();
    return false;
  }
}

[[maybe_unused]] constexpr glimbo::cli::DrawFitPictureFunction kFitEntryPoint = glimbo_draw_fit_picture_v1;
