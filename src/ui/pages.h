#pragma once
// The eight pages of tabTORVMain, one panel each. A page only lays out its
// controls; the window finds them by their control names and does the work.
#include <QWidget>

namespace torv::ui {

class ResultGrid;
class GraphChart;

class ProjectPage : public QWidget {  // "&Project", ela1ProjInfo
 public:
  explicit ProjectPage(QWidget* parent = nullptr);
};

class PlantDataPage : public QWidget {  // "P&lant Data", ela2PlantData
 public:
  explicit PlantDataPage(QWidget* parent = nullptr);
};

class ContaminationPage : public QWidget {  // "&Contamination Data", ela3ContaminationData
 public:
  explicit ContaminationPage(QWidget* parent = nullptr);
};

class PostProcessingPage : public QWidget {  // "P&ost-Processing Data", elaPostProcessTab
 public:
  explicit PostProcessingPage(QWidget* parent = nullptr);
};

class AdvancedPage : public QWidget {  // "&Advanced Data", ela4AdvancedData
 public:
  explicit AdvancedPage(QWidget* parent = nullptr);
};

class SimulationPage : public QWidget {  // "&Simulation", elaSimulation
 public:
  explicit SimulationPage(QWidget* parent = nullptr);
};

class GraphsPage : public QWidget {  // "&Graphs", ela5Graphs
 public:
  explicit GraphsPage(QWidget* parent = nullptr);
};

class OutputStatsPage : public QWidget {  // "&Output Stats", elaTab6
 public:
  explicit OutputStatsPage(QWidget* parent = nullptr);
};

// The size label of a per-size row ("Large:") and the control-name suffix.
struct SizeRow {
  const char* RowLabel;
  const char* Suffix;
};
inline constexpr SizeRow kSizeRows[] = {{"Large:", "Large"}, {"Small:", "Small"}, {"Very Small:", "VerySmall"}};
inline constexpr const char* kPlantsLabels[] = {"Large Plants", "Small Plants", "Very Small Plants"};

}  // namespace torv::ui
