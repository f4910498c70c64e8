// The two bevels of a panel's frame: a sunken bevel has dark top and left
// edges and light bottom and right edges; a raised bevel the opposite.
#pragma once

enum class Bevel { Sunken, Raised };
