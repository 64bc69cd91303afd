#include "database/DemoScenario.h"

#include <cstdio>
#include <string_view>

namespace r08::database::demo {

std::vector<Chamber> buildChambers() {
    std::vector<Chamber> chambers;
    for (const ChamberPlan &plan : kChamberPlans) {
        for (int number = 1; number <= plan.count; ++number) {
            const bool sequestration = number >= plan.firstSequestration && number <= plan.lastSequestration;
            const bool active = number != plan.inactive;
            char text[64];
            if (sequestration)
                std::snprintf(text, sizeof text, "Sequestro Sanitário %02d", number);
            else
                std::snprintf(text, sizeof text,
                              active ? "Resfriamento %02d" : "Resfriamento %02d - Em Manutenção", number);
            chambers.push_back({static_cast<int>(chambers.size()) + 1, plan.company * 100 + number, number,
                                plan.company, sequestration ? plan.sequestrationStore : plan.store,
                                active ? 1 : 0, sequestration ? "S" : "C", text});
        }
    }
    return chambers;
}

const Destination &destination(int id) {
    return kDestinations[id - 1];
}

bool isRendering(const std::optional<int> &typification) {
    return typification && kTypifications[*typification - 1].rendering == 1;
}

const char *reasonShortCode(int code) {
    for (const Reason &r : kReasons)
        if (r.code == code)
            return r.sigla;
    return nullptr;
}

int pointOrder(const char *point) {
    for (const ControlPoint &p : kControlPoints)
        if (std::string_view(p.code) == point)
            return p.order;
    return 0;
}

const Company &company(int code) {
    return kCompanies[code - 1];
}

} // namespace r08::database::demo
