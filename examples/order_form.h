#pragma once
// The order form: a radio group and check boxes edit an order in place. Apart from the program's
// main (order_form_main.cpp) so that its screen test (order_form_test.cpp) can run it too.
#include <cstdint>

struct Order {
  uint8_t size = 2;  // 1 small, 2 medium, 3 large
  bool giftWrap = false;
  bool express = false;
};

// Shows the form over the application and edits the order; true when it was accepted with OK.
bool EditOrder(Order& order);
