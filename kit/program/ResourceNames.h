/*
 * Wide-string resource keys of the form "TYPE:name", where TYPE is exactly the name of the
 * enclosing namespace inside R and name is exactly the constant's own identifier, case included.
 * Each is an inline constexpr array, so one object with one address exists for the whole program,
 * however many files include the header. The same identifier in two namespaces is two different
 * keys, and the namespace chooses which one.
 */
#pragma once
// The catalogue of the program's UI resources: code names a resource only
// through these constants ("TYPE:name").

namespace R {
namespace LAYOUT {
// Keys with the "LAYOUT:" prefix; part_main_caption and part_main_bottom also exist under
// LAYOUTGLOBAL as different keys.
inline constexpr const wchar_t XML_MAINWND[] = L"LAYOUT:XML_MAINWND";
inline constexpr const wchar_t INSERT_AUDIO[] = L"LAYOUT:INSERT_AUDIO";
inline constexpr const wchar_t XML_PROGRESS[] = L"LAYOUT:XML_PROGRESS";
inline constexpr const wchar_t XML_ABOUT[] = L"LAYOUT:XML_ABOUT";
inline constexpr const wchar_t XML_GUIDE[] = L"LAYOUT:XML_GUIDE";
inline constexpr const wchar_t XML_JZ[] = L"LAYOUT:XML_JZ";
inline constexpr const wchar_t XML_PITCH[] = L"LAYOUT:XML_PITCH";
inline constexpr const wchar_t XML_TEMPO[] = L"LAYOUT:XML_TEMPO";
inline constexpr const wchar_t XML_SPEED[] = L"LAYOUT:XML_SPEED";
inline constexpr const wchar_t XML_MIX[] = L"LAYOUT:XML_MIX";
inline constexpr const wchar_t XML_SAVE[] = L"LAYOUT:XML_SAVE";
// dlg_toolTip has a capital T, and LAYOUTGLOBAL's dlg_tooltip a lower-case one, so the two keys
// differ in both prefix and case.
inline constexpr const wchar_t dlg_tip_int[] = L"LAYOUT:dlg_tip_int";
inline constexpr const wchar_t dlg_toolTip[] = L"LAYOUT:dlg_toolTip";
// This is "LAYOUT:part_main_caption"; where both namespaces are in view, qualify the name so that
// the intended one is used.
inline constexpr const wchar_t part_main_caption[] = L"LAYOUT:part_main_caption";
inline constexpr const wchar_t part_main_bottom[] = L"LAYOUT:part_main_bottom";
inline constexpr const wchar_t XML_CHGSOUND[] = L"LAYOUT:XML_CHGSOUND";
inline constexpr const wchar_t XML_BANZOU[] = L"LAYOUT:XML_BANZOU";
inline constexpr const wchar_t XML_TIPBOXH[] = L"LAYOUT:XML_TIPBOXH";
} // namespace LAYOUT
namespace LAYOUTGLOBAL {
// Keys with the "LAYOUTGLOBAL:" prefix. A suffix such as _v3 is part of the name, so XML_WKEDLG
// and XML_WKEDLG_v3 are two separate keys.
inline constexpr const wchar_t XML_WKEDLG[] = L"LAYOUTGLOBAL:XML_WKEDLG";
inline constexpr const wchar_t XML_WKEDLG_v3[] = L"LAYOUTGLOBAL:XML_WKEDLG_v3";
inline constexpr const wchar_t XML_ABOUTUS[] = L"LAYOUTGLOBAL:XML_ABOUTUS";
inline constexpr const wchar_t XML_TIP[] = L"LAYOUTGLOBAL:XML_TIP";
inline constexpr const wchar_t dlg_mask[] = L"LAYOUTGLOBAL:dlg_mask";
inline constexpr const wchar_t dlg_toast[] = L"LAYOUTGLOBAL:dlg_toast";
inline constexpr const wchar_t dlg_tooltip[] = L"LAYOUTGLOBAL:dlg_tooltip";
// Each name with and without _ovs is a separate key, and so is each caption and bottom pair.
inline constexpr const wchar_t part_main_caption[] = L"LAYOUTGLOBAL:part_main_caption";
inline constexpr const wchar_t part_main_caption_ovs[] = L"LAYOUTGLOBAL:part_main_caption_ovs";
inline constexpr const wchar_t part_main_bottom[] = L"LAYOUTGLOBAL:part_main_bottom";
inline constexpr const wchar_t part_main_bottom_ovs[] = L"LAYOUTGLOBAL:part_main_bottom_ovs";
// menu_empty also exists under SMENUEX, as "SMENUEX:menu_empty".
inline constexpr const wchar_t menu_empty[] = L"LAYOUTGLOBAL:menu_empty";
inline constexpr const wchar_t menu_caption_ovs[] = L"LAYOUTGLOBAL:menu_caption_ovs";
} // namespace LAYOUTGLOBAL
namespace UIDEF {
// The one key under "UIDEF:".
inline constexpr const wchar_t XML_INIT[] = L"UIDEF:XML_INIT";
} // namespace UIDEF
namespace UIDEFGLOBAL {
// Four keys under "UIDEFGLOBAL:", each its own name.
inline constexpr const wchar_t global_skin[] = L"UIDEFGLOBAL:global_skin";
inline constexpr const wchar_t global_style[] = L"UIDEFGLOBAL:global_style";
inline constexpr const wchar_t global_theme_style[] = L"UIDEFGLOBAL:global_theme_style";
inline constexpr const wchar_t global_color[] = L"UIDEFGLOBAL:global_color";
} // namespace UIDEFGLOBAL
namespace LANGGLOBAL {
// "LANGGLOBAL:en" and "lang:en" differ in prefix and in its case.
inline constexpr const wchar_t en[] = L"LANGGLOBAL:en";
} // namespace LANGGLOBAL
namespace lang {
// The prefix here is lower-case "lang", unlike LANGGLOBAL.
inline constexpr const wchar_t cn[] = L"lang:cn";
inline constexpr const wchar_t en[] = L"lang:en";
} // namespace lang
namespace values {
// Inside namespace R::values, an unqualified string names this array, not std::string.
inline constexpr const wchar_t string[] = L"values:string";
inline constexpr const wchar_t color[] = L"values:color";
inline constexpr const wchar_t skin[] = L"values:skin";
} // namespace values
namespace SMENU {
// "SMENU:menu" and "SMENUEX:menu" are separate keys.
inline constexpr const wchar_t menu[] = L"SMENU:menu";
} // namespace SMENU
namespace SMENUEX {
inline constexpr const wchar_t menu[] = L"SMENUEX:menu";
inline constexpr const wchar_t menu_empty[] = L"SMENUEX:menu_empty";
} // namespace SMENUEX
namespace XML {
// Three keys under "XML:", each starting with SYS_.
inline constexpr const wchar_t SYS_XML_SKIN[] = L"XML:SYS_XML_SKIN";
inline constexpr const wchar_t SYS_XML_EDITMENU[] = L"XML:SYS_XML_EDITMENU";
inline constexpr const wchar_t SYS_XML_MSGBOX[] = L"XML:SYS_XML_MSGBOX";
} // namespace XML
namespace ICON {
// The one key under "ICON:".
inline constexpr const wchar_t ICON_LOGO[] = L"ICON:ICON_LOGO";
} // namespace ICON
namespace pngTip {
// The prefix keeps the namespace's mixed case: "pngTip:".
inline constexpr const wchar_t icon_fail[] = L"pngTip:icon_fail";
inline constexpr const wchar_t icon_question[] = L"pngTip:icon_question";
inline constexpr const wchar_t icon_success[] = L"pngTip:icon_success";
inline constexpr const wchar_t icon_tip[] = L"pngTip:icon_tip";
} // namespace pngTip
namespace pngGuide {
// btn_close and btn_ok here are "pngGuide:..." and differ from png's btn_close and btn_ok.
inline constexpr const wchar_t btn_cancel[] = L"pngGuide:btn_cancel";
inline constexpr const wchar_t btn_continue[] = L"pngGuide:btn_continue";
inline constexpr const wchar_t btn_learn_again[] = L"pngGuide:btn_learn_again";
inline constexpr const wchar_t btn_ok[] = L"pngGuide:btn_ok";
inline constexpr const wchar_t btn_tutorials[] = L"pngGuide:btn_tutorials";
inline constexpr const wchar_t btn_try[] = L"pngGuide:btn_try";
inline constexpr const wchar_t btn_close[] = L"pngGuide:btn_close";
} // namespace pngGuide
namespace png {
// The largest group, all with the lower-case "png:" prefix.
inline constexpr const wchar_t SCROLL_BAR_PNG[] = L"png:SCROLL_BAR_PNG";
// btn_colse here and btn_close further down are two different keys; a lookup by one never finds
// the other's resource.
inline constexpr const wchar_t btn_colse[] = L"png:btn_colse";
inline constexpr const wchar_t BG_HM_PNG[] = L"png:BG_HM_PNG";
inline constexpr const wchar_t btn_maximize[] = L"png:btn_maximize";
inline constexpr const wchar_t btn_menu[] = L"png:btn_menu";
inline constexpr const wchar_t btn_minimize[] = L"png:btn_minimize";
inline constexpr const wchar_t btn_restore[] = L"png:btn_restore";
inline constexpr const wchar_t btn_update[] = L"png:btn_update";
// bg_border_gray differs from PNGGLOBAL's BG_BORDER_GRAY in both prefix and case.
inline constexpr const wchar_t bg_border_gray[] = L"png:bg_border_gray";
inline constexpr const wchar_t btn_drag_files[] = L"png:btn_drag_files";
inline constexpr const wchar_t btn_insert[] = L"png:btn_insert";
inline constexpr const wchar_t btn_change_tempo[] = L"png:btn_change_tempo";
inline constexpr const wchar_t btn_change_speed[] = L"png:btn_change_speed";
inline constexpr const wchar_t btn_change_pitch[] = L"png:btn_change_pitch";
inline constexpr const wchar_t btn_mix[] = L"png:btn_mix";
inline constexpr const wchar_t btn_fade_in[] = L"png:btn_fade_in";
inline constexpr const wchar_t btn_copy[] = L"png:btn_copy";
inline constexpr const wchar_t btn_cut[] = L"png:btn_cut";
inline constexpr const wchar_t btn_trim[] = L"png:btn_trim";
inline constexpr const wchar_t btn_fade_out[] = L"png:btn_fade_out";
inline constexpr const wchar_t btn_remove_muted[] = L"png:btn_remove_muted";
inline constexpr const wchar_t btn_paste[] = L"png:btn_paste";
inline constexpr const wchar_t btn_remove_voice[] = L"png:btn_remove_voice";
inline constexpr const wchar_t btn_change_volume[] = L"png:btn_change_volume";
inline constexpr const wchar_t btn_zoom_out[] = L"png:btn_zoom_out";
inline constexpr const wchar_t btn_zoom_in[] = L"png:btn_zoom_in";
inline constexpr const wchar_t btn_redo[] = L"png:btn_redo";
inline constexpr const wchar_t btn_undo[] = L"png:btn_undo";
inline constexpr const wchar_t btn_play[] = L"png:btn_play";
inline constexpr const wchar_t btn_stop[] = L"png:btn_stop";
inline constexpr const wchar_t btn_pause[] = L"png:btn_pause";
inline constexpr const wchar_t btn_add_files[] = L"png:btn_add_files";
inline constexpr const wchar_t btn_clear_audio[] = L"png:btn_clear_audio";
inline constexpr const wchar_t btn_reset[] = L"png:btn_reset";
inline constexpr const wchar_t btn_reduce_noise[] = L"png:btn_reduce_noise";
// Three slider keys, each its own name.
inline constexpr const wchar_t slider_bg_empty[] = L"png:slider_bg_empty";
inline constexpr const wchar_t slider_dot[] = L"png:slider_dot";
inline constexpr const wchar_t slider_bg_value[] = L"png:slider_bg_value";
// RADIO_FOCUS and RADIO_BG here differ from PNGGLOBAL's BG_RADIO_FOCUS and BG_RADIO.
inline constexpr const wchar_t RADIO_FOCUS[] = L"png:RADIO_FOCUS";
inline constexpr const wchar_t RADIO_BG[] = L"png:RADIO_BG";
inline constexpr const wchar_t BG_MENU_PNG[] = L"png:BG_MENU_PNG";
// Eight numbered keys, PAGE_1 through PAGE_8; there is none for 0.
inline constexpr const wchar_t PAGE_1[] = L"png:PAGE_1";
inline constexpr const wchar_t PAGE_2[] = L"png:PAGE_2";
inline constexpr const wchar_t PAGE_3[] = L"png:PAGE_3";
inline constexpr const wchar_t PAGE_4[] = L"png:PAGE_4";
inline constexpr const wchar_t PAGE_5[] = L"png:PAGE_5";
inline constexpr const wchar_t PAGE_6[] = L"png:PAGE_6";
inline constexpr const wchar_t PAGE_7[] = L"png:PAGE_7";
inline constexpr const wchar_t PAGE_8[] = L"png:PAGE_8";
inline constexpr const wchar_t REROUND[] = L"png:REROUND";
inline constexpr const wchar_t GUI_GUANBI[] = L"png:GUI_GUANBI";
inline constexpr const wchar_t GUI_CANCEL[] = L"png:GUI_CANCEL";
inline constexpr const wchar_t GUI_KNOW[] = L"png:GUI_KNOW";
inline constexpr const wchar_t GUI_DETAIL[] = L"png:GUI_DETAIL";
inline constexpr const wchar_t btn_queding[] = L"png:btn_queding";
inline constexpr const wchar_t btn_quxiao[] = L"png:btn_quxiao";
inline constexpr const wchar_t btn_xiala_1[] = L"png:btn_xiala_1";
inline constexpr const wchar_t btn_daochu_xiala[] = L"png:btn_daochu_xiala";
inline constexpr const wchar_t scroll_bar[] = L"png:scroll_bar";
inline constexpr const wchar_t xl_bg1[] = L"png:xl_bg1";
// ICON_YES and ICON_FAIL also exist under PNGGLOBAL, as "PNGGLOBAL:ICON_YES" and
// "PNGGLOBAL:ICON_FAIL".
inline constexpr const wchar_t ICON_YES[] = L"png:ICON_YES";
inline constexpr const wchar_t ICON_FAIL[] = L"png:ICON_FAIL";
inline constexpr const wchar_t bg_round_gray[] = L"png:bg_round_gray";
// Also defined in pngGuide, with a different prefix.
inline constexpr const wchar_t btn_close[] = L"png:btn_close";
inline constexpr const wchar_t btn_ok[] = L"png:btn_ok";
inline constexpr const wchar_t btn_no[] = L"png:btn_no";
inline constexpr const wchar_t btn_select_folder[] = L"png:btn_select_folder";
inline constexpr const wchar_t btn_ok_gradient[] = L"png:btn_ok_gradient";
inline constexpr const wchar_t btn_up[] = L"png:btn_up";
inline constexpr const wchar_t btn_down[] = L"png:btn_down";
inline constexpr const wchar_t btn_cbx[] = L"png:btn_cbx";
} // namespace png
namespace PNGGLOBAL {
// Keys with the "PNGGLOBAL:" prefix.
inline constexpr const wchar_t COLOR_WHITE[] = L"PNGGLOBAL:COLOR_WHITE";
inline constexpr const wchar_t COLOR_GRAY[] = L"PNGGLOBAL:COLOR_GRAY";
inline constexpr const wchar_t COLOR_GRAY_LIGHT[] = L"PNGGLOBAL:COLOR_GRAY_LIGHT";
inline constexpr const wchar_t BG_MENU[] = L"PNGGLOBAL:BG_MENU";
inline constexpr const wchar_t bg_menu_round[] = L"PNGGLOBAL:bg_menu_round";
inline constexpr const wchar_t bg_menu_item_round[] = L"PNGGLOBAL:bg_menu_item_round";
// BG_CHECKBOX and BG_RADIO differ from PNGSYSTEM's SYS_CHECKBOX and SYS_RADIO.
inline constexpr const wchar_t BG_CHECKBOX[] = L"PNGGLOBAL:BG_CHECKBOX";
inline constexpr const wchar_t BG_RADIO[] = L"PNGGLOBAL:BG_RADIO";
inline constexpr const wchar_t BG_RADIO_FOCUS[] = L"PNGGLOBAL:BG_RADIO_FOCUS";
inline constexpr const wchar_t BTN_COMBOBOX_PNG[] = L"PNGGLOBAL:BTN_COMBOBOX_PNG";
inline constexpr const wchar_t BG_CBB_LISTITEM[] = L"PNGGLOBAL:BG_CBB_LISTITEM";
inline constexpr const wchar_t SCROLL_BAR[] = L"PNGGLOBAL:SCROLL_BAR";
inline constexpr const wchar_t sb_no_bkgnd[] = L"PNGGLOBAL:sb_no_bkgnd";
inline constexpr const wchar_t BG_PROGRESS_EMPTY[] = L"PNGGLOBAL:BG_PROGRESS_EMPTY";
inline constexpr const wchar_t BG_PROGRESS_POS[] = L"PNGGLOBAL:BG_PROGRESS_POS";
inline constexpr const wchar_t BG_SLIDERBAR[] = L"PNGGLOBAL:BG_SLIDERBAR";
inline constexpr const wchar_t BG_POS_SLIDERBAR[] = L"PNGGLOBAL:BG_POS_SLIDERBAR";
inline constexpr const wchar_t BTN_SLIDERBAR[] = L"PNGGLOBAL:BTN_SLIDERBAR";
inline constexpr const wchar_t BTN_NORMAL[] = L"PNGGLOBAL:BTN_NORMAL";
inline constexpr const wchar_t BTN_STRONG[] = L"PNGGLOBAL:BTN_STRONG";
inline constexpr const wchar_t BTN_DEGREE[] = L"PNGGLOBAL:BTN_DEGREE";
inline constexpr const wchar_t BG_DEGREE_EMPTY[] = L"PNGGLOBAL:BG_DEGREE_EMPTY";
inline constexpr const wchar_t BG_DEGREE_SELECT[] = L"PNGGLOBAL:BG_DEGREE_SELECT";
inline constexpr const wchar_t BG_DEGREE_POS[] = L"PNGGLOBAL:BG_DEGREE_POS";
inline constexpr const wchar_t BG_SHADOWROUND[] = L"PNGGLOBAL:BG_SHADOWROUND";
inline constexpr const wchar_t BG_SHADOWBORDER[] = L"PNGGLOBAL:BG_SHADOWBORDER";
inline constexpr const wchar_t BG_BORDER_GRAY[] = L"PNGGLOBAL:BG_BORDER_GRAY";
inline constexpr const wchar_t BG_LINE_BOTTOM[] = L"PNGGLOBAL:BG_LINE_BOTTOM";
inline constexpr const wchar_t BG_LINE_BOTTOM_GRAY_LIGHT[] = L"PNGGLOBAL:BG_LINE_BOTTOM_GRAY_LIGHT";
// Three separate keys; the _v3 and _black suffixes are part of each name.
inline constexpr const wchar_t loading_dotted_v3[] = L"PNGGLOBAL:loading_dotted_v3";
inline constexpr const wchar_t loading_dotted[] = L"PNGGLOBAL:loading_dotted";
inline constexpr const wchar_t loading_dotted_black[] = L"PNGGLOBAL:loading_dotted_black";
// The _black names are keys of their own, separate from the upper-case names below them.
inline constexpr const wchar_t btn_main_close_black[] = L"PNGGLOBAL:btn_main_close_black";
inline constexpr const wchar_t btn_max_black[] = L"PNGGLOBAL:btn_max_black";
inline constexpr const wchar_t btn_min_black[] = L"PNGGLOBAL:btn_min_black";
inline constexpr const wchar_t btn_restore_black[] = L"PNGGLOBAL:btn_restore_black";
inline constexpr const wchar_t btn_menu_black[] = L"PNGGLOBAL:btn_menu_black";
// Each name with and without _v3 is a separate key.
inline constexpr const wchar_t BTN_MAIN_CLOSE[] = L"PNGGLOBAL:BTN_MAIN_CLOSE";
inline constexpr const wchar_t BTN_MAIN_CLOSE_v3[] = L"PNGGLOBAL:BTN_MAIN_CLOSE_v3";
inline constexpr const wchar_t BTN_MAXIMIZE[] = L"PNGGLOBAL:BTN_MAXIMIZE";
inline constexpr const wchar_t BTN_MAXIMIZE_v3[] = L"PNGGLOBAL:BTN_MAXIMIZE_v3";
inline constexpr const wchar_t BTN_MINIMIZE[] = L"PNGGLOBAL:BTN_MINIMIZE";
inline constexpr const wchar_t BTN_MINIMIZE_v3[] = L"PNGGLOBAL:BTN_MINIMIZE_v3";
inline constexpr const wchar_t BTN_RESTORE[] = L"PNGGLOBAL:BTN_RESTORE";
inline constexpr const wchar_t BTN_RESTORE_v3[] = L"PNGGLOBAL:BTN_RESTORE_v3";
inline constexpr const wchar_t BTN_MENU[] = L"PNGGLOBAL:BTN_MENU";
inline constexpr const wchar_t BTN_MENU_v3[] = L"PNGGLOBAL:BTN_MENU_v3";
inline constexpr const wchar_t btn_web_black[] = L"PNGGLOBAL:btn_web_black";
inline constexpr const wchar_t btn_customer_black[] = L"PNGGLOBAL:btn_customer_black";
inline constexpr const wchar_t btn_update_black[] = L"PNGGLOBAL:btn_update_black";
inline constexpr const wchar_t BTN_WEB[] = L"PNGGLOBAL:BTN_WEB";
inline constexpr const wchar_t BTN_CUSTOMER[] = L"PNGGLOBAL:BTN_CUSTOMER";
inline constexpr const wchar_t BTN_UPDATE[] = L"PNGGLOBAL:BTN_UPDATE";
// "PNGGLOBAL:ICON_YES", not png's key of the same identifier.
inline constexpr const wchar_t ICON_YES[] = L"PNGGLOBAL:ICON_YES";
inline constexpr const wchar_t BTN_DLG_CLOSE[] = L"PNGGLOBAL:BTN_DLG_CLOSE";
inline constexpr const wchar_t ICON_SUCCESS[] = L"PNGGLOBAL:ICON_SUCCESS";
inline constexpr const wchar_t ICON_FAIL[] = L"PNGGLOBAL:ICON_FAIL";
// The four v2 names differ only in suffix and in "black"; each is its own key.
inline constexpr const wchar_t btn_normal_v2[] = L"PNGGLOBAL:btn_normal_v2";
inline constexpr const wchar_t btn_strong_v2[] = L"PNGGLOBAL:btn_strong_v2";
inline constexpr const wchar_t btn_normal_blackv2[] = L"PNGGLOBAL:btn_normal_blackv2";
inline constexpr const wchar_t btn_strong_blackv2[] = L"PNGGLOBAL:btn_strong_blackv2";
inline constexpr const wchar_t BTN_REFRESH[] = L"PNGGLOBAL:BTN_REFRESH";
// Each of these pairs with and without _black is two keys.
inline constexpr const wchar_t bkg_load_fail[] = L"PNGGLOBAL:bkg_load_fail";
inline constexpr const wchar_t bkg_load_fail_black[] = L"PNGGLOBAL:bkg_load_fail_black";
inline constexpr const wchar_t btn_loadclose[] = L"PNGGLOBAL:btn_loadclose";
inline constexpr const wchar_t btn_loadclose_black[] = L"PNGGLOBAL:btn_loadclose_black";
} // namespace PNGGLOBAL
namespace PNGSYSTEM {
// Keys under "PNGSYSTEM:"; the SYS_ start is part of each name, so the full key reads
// "PNGSYSTEM:SYS_BORDER".
inline constexpr const wchar_t SYS_BORDER[] = L"PNGSYSTEM:SYS_BORDER";
inline constexpr const wchar_t SYS_CHECKBOX[] = L"PNGSYSTEM:SYS_CHECKBOX";
inline constexpr const wchar_t SYS_RADIO[] = L"PNGSYSTEM:SYS_RADIO";
inline constexpr const wchar_t SYS_FOCUS_CHECKBOX[] = L"PNGSYSTEM:SYS_FOCUS_CHECKBOX";
inline constexpr const wchar_t SYS_FOCUS_RADIO[] = L"PNGSYSTEM:SYS_FOCUS_RADIO";
inline constexpr const wchar_t SYS_DROPBTN[] = L"PNGSYSTEM:SYS_DROPBTN";
inline constexpr const wchar_t SYS_SCROLLBAR[] = L"PNGSYSTEM:SYS_SCROLLBAR";
inline constexpr const wchar_t SYS_TREE_CHECKBOX[] = L"PNGSYSTEM:SYS_TREE_CHECKBOX";
inline constexpr const wchar_t SYS_TREE_TOGGLE[] = L"PNGSYSTEM:SYS_TREE_TOGGLE";
inline constexpr const wchar_t SYS_TREE_LINES[] = L"PNGSYSTEM:SYS_TREE_LINES";
inline constexpr const wchar_t SYS_HEADER[] = L"PNGSYSTEM:SYS_HEADER";
inline constexpr const wchar_t SYS_SPLIT_VERT[] = L"PNGSYSTEM:SYS_SPLIT_VERT";
inline constexpr const wchar_t SYS_SPLIT_HORZ[] = L"PNGSYSTEM:SYS_SPLIT_HORZ";
inline constexpr const wchar_t SYS_PROG_BKGND[] = L"PNGSYSTEM:SYS_PROG_BKGND";
inline constexpr const wchar_t SYS_PROG_BAR[] = L"PNGSYSTEM:SYS_PROG_BAR";
inline constexpr const wchar_t SYS_VERT_PROG_BKGND[] = L"PNGSYSTEM:SYS_VERT_PROG_BKGND";
inline constexpr const wchar_t SYS_VERT_PROG_BAR[] = L"PNGSYSTEM:SYS_VERT_PROG_BAR";
inline constexpr const wchar_t SYS_SLIDER_THUMB[] = L"PNGSYSTEM:SYS_SLIDER_THUMB";
inline constexpr const wchar_t SYS_TAB_PAGE[] = L"PNGSYSTEM:SYS_TAB_PAGE";
// The four caption-button keys, each its own name.
inline constexpr const wchar_t SYS_BTN_MINIMIZE[] = L"PNGSYSTEM:SYS_BTN_MINIMIZE";
inline constexpr const wchar_t SYS_BTN_RESTORE[] = L"PNGSYSTEM:SYS_BTN_RESTORE";
inline constexpr const wchar_t SYS_BTN_CLOSE[] = L"PNGSYSTEM:SYS_BTN_CLOSE";
inline constexpr const wchar_t SYS_BTN_MAXIMIZE[] = L"PNGSYSTEM:SYS_BTN_MAXIMIZE";
// Five menu keys, each starting with SYS_MENU_.
inline constexpr const wchar_t SYS_MENU_CHECK[] = L"PNGSYSTEM:SYS_MENU_CHECK";
inline constexpr const wchar_t SYS_MENU_ARROW[] = L"PNGSYSTEM:SYS_MENU_ARROW";
inline constexpr const wchar_t SYS_MENU_SEP[] = L"PNGSYSTEM:SYS_MENU_SEP";
inline constexpr const wchar_t SYS_MENU_BORDER[] = L"PNGSYSTEM:SYS_MENU_BORDER";
inline constexpr const wchar_t SYS_MENU_SKIN[] = L"PNGSYSTEM:SYS_MENU_SKIN";
inline constexpr const wchar_t SYS_ICONS[] = L"PNGSYSTEM:SYS_ICONS";
inline constexpr const wchar_t SYS_WND_BKGND[] = L"PNGSYSTEM:SYS_WND_BKGND";
inline constexpr const wchar_t SYS_BTN_PREV[] = L"PNGSYSTEM:SYS_BTN_PREV";
inline constexpr const wchar_t SYS_BTN_NEXT[] = L"PNGSYSTEM:SYS_BTN_NEXT";
// SYS_SPIN_DOWN and SYS_SPIN_UP end the group.
inline constexpr const wchar_t SYS_SPIN_DOWN[] = L"PNGSYSTEM:SYS_SPIN_DOWN";
inline constexpr const wchar_t SYS_SPIN_UP[] = L"PNGSYSTEM:SYS_SPIN_UP";
} // namespace PNGSYSTEM
} // namespace R
