// The one application object of the registration tests: Brovik's own, so tests see its exception box.
#pragma once

class BrovikApplication;

BrovikApplication& brovikTestApplication();
