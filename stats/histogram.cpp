#include "histogram.h"
namespace glimbo { void ComputeHistogram(PanelFields&, SampleStore&) {} }
