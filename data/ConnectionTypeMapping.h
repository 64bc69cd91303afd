#pragma once

namespace r08::data {

// Registers the type mapping the module's connections deliver their columns by: wide decimals with
// decimal places as doubles, packed decimals without decimal places of up to 8 digits as sized
// integers, date-times as timestamps. Every program that reads the module's data calls it at
// start-up, beside registering the driver.
void registerConnectionTypeMapping();

} // namespace r08::data
