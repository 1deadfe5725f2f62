#pragma once

namespace kavu {

// Prints the ports card by card, with their state and speed. Nothing in XML mode; 8 without ports.
int DisplayCorvaneDevices();

}  // namespace kavu
