/*
 * Defines the one global switch that Gate::drawStyle consults.
 */
#include "actors/lever.hpp"

Lever EFFECTS_(FALSE);
