#pragma once

namespace r08::dataset {

class ClientDataSet;

// Links a client dataset to the grids and report pipelines that show it. A disabled data source
// tells its readers to leave the dataset alone.
class DataSource {
public:
    explicit DataSource(ClientDataSet *dataSet = nullptr) : dataSet_(dataSet) {}

    ClientDataSet *dataSet() const { return dataSet_; }
    void setDataSet(ClientDataSet *dataSet) { dataSet_ = dataSet; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    ClientDataSet *dataSet_;
    bool enabled_ = true;
};

} // namespace r08::dataset
