#ifndef ASSETGEN_MATHS_H
#define ASSETGEN_MATHS_H

// Pi as the float the simulator turns its angles with, so that shapes made
// here and the angles the data files give them agree to the last bit.
constexpr float kPi = 3.1415927f;

#endif
