#pragma once

// The names of the themed control icons the program asks the icon provider for.
inline const char* const controlIcons[] = {
    "marker_symbol", "marker_delta", "marker_flag", "marker_right_peak", "close_dimmed",
    "arrow_plus", "marker_peak_no", "radio_checked_done", "marker_delta_no", "marker_center",
    "radio_normal", "primary_placeholder", "marker_table_hide", "marker_delete", "placeholder",
    "arrow_down", "oscilloscope", "ic_check", "marker_add", "close", "arrow_minus",
    "calibration_play", "calibration_pause", "collapse-down", "collapse-right", "save",
    "marker_peak", "expand_arrow", "marker_left", "marker_table", "radio_checked",
    "marker_peak_set", "stop", "ic_close", "arrow_up", "radio_normal_done", "marker_left_peak",
    "settings_dis", "marker_hide", "marker_right", "expand_arrow_bold", "arrow_right",
    "downconverter", "marker_connect"};
