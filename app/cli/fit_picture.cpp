#include "app/cli/fit_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "export/picture_file.h"
#include "stats/distributions/distributions.h"
#include "stats/fit_verdict.h"
#include "stats/goodness_of_fit.h"
#include "stats/number_text.h"
#include "view/vector_frame.h"

namespace glimbo::cli {
namespace {

// The page in points (PDF) or pixels (PNG, SVG).
constexpr int kWidth = 1000;
constexpr int kHeight = 760;

struct AxisFit {
  const char* name;
  const stats::Distribution* law;
  int32_t sigma;
  std::optional<stats::ChiSquareBins> bins;
  std::optional<stats::ChiSquareVerdict> chi;
  std::optional<stats::KolmogorovPlace> place;
  std::optional<stats::KolmogorovVerdict> ks;
};

// Qt's own warnings are no business of glimbo-cli's user; its failures are.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Text needs Qt's font database, which needs an application object: one
// on the platform without a display whose fonts are fontconfig's (the
// offscreen platform would make a runtime folder), made once.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qInstallMessageHandler(QuietMessages);
  static int argc = 3;
  static char name[] = "glimbo-cli", option[] = "-platform", platform[] = "minimal:enable_fonts";
  static char* argv[] = {name, option, platform, nullptr};
  static auto* application = new QGuiApplication(argc, argv);
  (void)application;
}

// A panel's frame with its scale: data (x0..x1, y0..y1) into the rectangle.
struct Plot {
  QRectF area;
  double x0, x1, y0, y1;
  QPointF At(double x, double y) const {
    return {area.left() + (x - x0) / (x1 - x0) * area.width(), area.bottom() - (y - y0) / (y1 - y0) * area.height()};
  }
};

QString Number(double v, const std::string& separator) {
  return QString::fromStdString(stats::RealToText(v, separator));
}

// A panel's pen, and in its place the words that its test is not defined
// (false) when it is not.
bool PanelDefined(QPainter& painter, const QRectF& area, bool defined, const QString& undefined) {
  painter.setPen(Qt::black);
  if (defined) return true;
  painter.drawText(area, Qt::AlignCenter, undefined);
  return false;
}

// The verdict and the legend above a panel.
void DrawCaption(QPainter& painter, const QRectF& area, const QString& verdict, const QString& legend) {
  painter.setPen(Qt::black);
  painter.drawText(QPointF(area.left(), area.top() - 26), verdict);
  painter.drawText(QPointF(area.left(), area.top() - 8), legend);
}

void DrawFrame(QPainter& painter, const Plot& plot, const QString& xLabel, const QString& yLabel,
               const std::string& separator) {
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot.area);
  const auto number = [&](double v) { return Number(v, separator); };
  const QFontMetricsF metrics(painter.font());
  for (int k = 0; k <= 4; ++k) {
    const double x = plot.x0 + (plot.x1 - plot.x0) * k / 4, y = plot.y0 + (plot.y1 - plot.y0) * k / 4;
    const QPointF bx = plot.At(x, plot.y0), ly = plot.At(plot.x0, y);
    painter.drawLine(bx, bx + QPointF(0, 4));
    painter.drawLine(ly, ly - QPointF(4, 0));
    const QString xs = number(std::round(x * 1000) / 1000), ys = number(std::round(y * 1000) / 1000);
    painter.drawText(QPointF(bx.x() - metrics.horizontalAdvance(xs) / 2, bx.y() + 4 + metrics.ascent()), xs);
    painter.drawText(QPointF(ly.x() - 6 - metrics.horizontalAdvance(ys), ly.y() + metrics.ascent() / 2 - 1), ys);
  }
  painter.drawText(QPointF(plot.area.center().x() - metrics.horizontalAdvance(xLabel) / 2,
                           plot.area.bottom() + 8 + 2 * metrics.height()),
                   xLabel);
  painter.save();
  painter.translate(plot.area.left() - 52, plot.area.center().y() + metrics.horizontalAdvance(yLabel) / 2);
  painter.rotate(-90);
  painter.drawText(QPointF(0, 0), yLabel);
  painter.restore();
}

void DrawDistribution(QPainter& painter, const QRectF& area, const AxisFit& fit, const std::string& separator) {
  if (!PanelDefined(painter, area, fit.place && fit.ks, QString("KS: not defined for %1").arg(fit.name))) return;
  const std::vector<double>& sorted = fit.place->sorted;
  double lo = sorted.front(), hi = sorted.back();
  if (!(hi > lo)) hi = lo + 1;
  const Plot plot{area, lo, hi, 0, 1};
  DrawFrame(painter, plot, QString("%1").arg(QString(fit.name).toLower()), QString("F(%1), Fn(%1)").arg(QString(fit.name).toLower()),
            separator);
  painter.save();
  painter.setClipRect(area);
  constexpr int kSteps = 600;
  const double n = static_cast<double>(sorted.size());
  QPainterPath law, empirical;
  for (int k = 0; k <= kSteps; ++k) {
    const double x = lo + (hi - lo) * k / kSteps;
    const double f = fit.law->probabilityBelow(x, stats::ScaleOf(fit.sigma));
    const double fn = static_cast<double>(std::upper_bound(sorted.begin(), sorted.end(), x) - sorted.begin()) / n;
    const QPointF pf = plot.At(x, std::isnan(f) ? 0 : f), pn = plot.At(x, fn);
    if (k == 0) {
      law.moveTo(pf);
      empirical.moveTo(pn);
    } else {
      law.lineTo(pf);
      empirical.lineTo(QPointF(pn.x(), empirical.currentPosition().y()));
      empirical.lineTo(pn);
    }
  }
  painter.setPen(QPen(QColor(40, 90, 200), 2));
  painter.drawPath(law);
  painter.setPen(QPen(QColor(30, 30, 30), 1.2));
  painter.drawPath(empirical);
  // The largest distance D.
  painter.setPen(QPen(QColor(210, 30, 30), 2.5));
  painter.drawLine(plot.At(fit.place->at, fit.place->law), plot.At(fit.place->at, fit.place->empirical));
  painter.restore();
  DrawCaption(painter, area,
              QString("%1: Kolmogorov-Smirnov D = %2, p = %3")
                  .arg(fit.name, Number(fit.ks->d, separator), Number(fit.ks->p, separator)),
              "F blue, Fn black, D red");
}

void DrawBins(QPainter& painter, const QRectF& area, const AxisFit& fit, const std::string& separator) {
  if (!PanelDefined(painter, area, fit.bins && fit.chi, QString("chi2: not defined for %1").arg(fit.name))) return;
  const std::vector<uint64_t>& observed = fit.bins->observed;
  double top = fit.bins->expected;
  for (uint64_t o : observed) top = std::max(top, static_cast<double>(o));
  const double count = static_cast<double>(observed.size());
  const Plot plot{area, 0, count, 0, top * 1.1};
  DrawFrame(painter, plot, "bin", "count", separator);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(150, 190, 120));
  for (std::size_t k = 0; k < observed.size(); ++k) {
    const double x = static_cast<double>(k);
    painter.drawRect(QRectF(plot.At(x + 0.1, static_cast<double>(observed[k])), plot.At(x + 0.9, 0)));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(210, 30, 30), 2));
  painter.drawLine(plot.At(0, fit.bins->expected), plot.At(count, fit.bins->expected));
  DrawCaption(painter, area,
              QString("%1: chi2 = %2, df = %3, p = %4")
                  .arg(fit.name, Number(fit.chi->chiSquare, separator),
                       Number(static_cast<double>(fit.chi->degrees), separator), Number(fit.chi->p, separator)),
              "observed green, expected n/B red");
}

void Paint(QPainter& painter, const std::vector<AxisFit>& fits, const std::string& separator) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
  QFont font("Liberation Sans");
  font.setPixelSize(13);
  painter.setFont(font);
  const double rowHeight = kHeight / 2.0;
  for (std::size_t r = 0; r < fits.size(); ++r) {
    const double top = rowHeight * static_cast<double>(r);
    DrawDistribution(painter, QRectF(80, top + 50, 370, rowHeight - 120), fits[r], separator);
    DrawBins(painter, QRectF(580, top + 50, 370, rowHeight - 120), fits[r], separator);
  }
}

}  // namespace

bool DrawFitPicture(const FitPictureJob& job, std::string& bytes, std::string& reason) {
  EnsureApplication();
  const stats::PanelFields& panel = *job.panel;
  const std::string separator = panel.DecimalSeparator();
  std::vector<AxisFit> fits;
  for (const stats::FitAxis& axis : stats::kFitAxes) {
    const stats::FitInput input = stats::FitInputOf(panel, *job.store, axis);
    AxisFit fit{axis.axis, input.law, input.sigma, {}, {}, {}, {}};
    fit.bins = stats::CountChiSquareBins(input.values, *fit.law, input.sigma, input.bins);
    fit.chi = stats::ChiSquareFit(input.values, *fit.law, input.sigma, input.bins);
    fit.place = stats::FindKolmogorovPlace(input.values, *fit.law, input.sigma);
    fit.ks = stats::KolmogorovFit(input.values, *fit.law, input.sigma);
    fits.push_back(std::move(fit));
  }
  QByteArray encoded;
  switch (job.type) {
    case exporting::PictureType::Pdf: {
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(kWidth, kHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator("glimbo-cli");
        writer.setTitle("Goodness of fit");
        QPainter painter(&writer);
        Paint(painter, fits, separator);
      }
      break;
    }
    case exporting::PictureType::Svg: {
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(QSize(kWidth, kHeight));
      generator.setViewBox(QRect(0, 0, kWidth, kHeight));
      generator.setTitle("Goodness of fit");
      QPainter painter(&generator);
      Paint(painter, fits, separator);
      painter.end();
      break;
    }
    default: {
      QImage image(kWidth, kHeight, QImage::Format_RGB32);
      QPainter painter(&image);
      Paint(painter, fits, separator);
      painter.end();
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
