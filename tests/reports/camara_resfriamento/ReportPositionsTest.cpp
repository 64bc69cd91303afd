// Where the printed objects land on the page, checked against the layout's design.

#include "tests/reports/camara_resfriamento/ReportGeneration.h"
