#pragma once
// Captions, messages and help topics of the history windows.

namespace torve::history {

inline constexpr const char* TrendsCaption = "TORVEON - TRENDS";
inline constexpr const char* PredictionsCaption = "TORVEON - PREDICTIONS";
inline constexpr const char* ServiceFactorsCaption = "TORVE Online - Service Factors";
inline constexpr const char* ServiceFactorsTitle = "History - Service Factors and Process Values";
inline constexpr const char* PredictionErrorsCaption = "TORVE Online - Prediction Errors";
inline constexpr const char* PredictionErrorsTitle =
    "History - PV, Steady State and Prediction Errors";

inline constexpr const char* NoTrendDataMessage =
    "No Data Yet To Trend; Put Controller In PREDICT/CONTROL Mode And Wait For Execution";
// Over the trend page while the history database holds no record to draw.
inline constexpr const char* NoRecordsCaption = "The History Holds No Records Yet";
// Over the trend page while a single record is all a line could be drawn through.
inline constexpr const char* OneRecordCaption = "One Record In The Horizon: No Line To Draw";
inline constexpr const char* ZoomHelpFirst = "To Zoom A Chart, Click Near Its Boundary";
inline constexpr const char* ZoomHelpSecond = "To Return Click Near The Boundary Again";
inline constexpr const char* NotAvailable = "N/A";

inline constexpr int TrendsHelpTopic = 67;
inline constexpr int StatisticsHelpTopic = 68;
inline constexpr const char* HelpFileName = "torve.hlp";

// Title colour codes of DrawChart: CV, MV and DV charts.
inline constexpr int CvTitleColor = 0xEEEE00;
inline constexpr int MvTitleColor = 0xEE0000;
inline constexpr int DvTitleColor = 0xEE;

}  // namespace torve::history
