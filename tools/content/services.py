"""The online services' objects, for make_scenes.py: the ad front's settings, the rating prompt (a
persistent object with its own panel), and the menu's remote settings with the update prompt, the
more-apps panel and its entry template, and the maker's links."""
from make_scenes import ACCENT, BAD, CALM, GOOD, PANEL, WHITE, call, image, node, rect, ref, text_node

GREY = "#6b7690"
# Settings of this build (ours, not secrets): the ad network's identifiers of the house network, a test
# device, and the store package the rating prompt and the update button open.
ADS = {"AndroidAppID": "house-stompolis", "AndroidBannerID": "house-banner",
       "AndroidInterstitialID": "house-interstitial", "AndroidVideoRewardID": "house-video",
       "IOSAppID": "", "IOSBannerID": "", "IOSInterstitialID": "", "IOSVideoRewardID": "",
       "testDeviceId": "0123456789ABCDEF0123456789ABCDEF"}
PACKAGE = "org.stompolis.game"
# The remote settings' keys (the example document in content/services/ uses them).
VERSION_KEY = "android_version_name"
MORE_APPS_KEY = "android_more_apps"
FACEBOOK_PAGE = "stompolisgame"
URL_FACEBOOK = "https://www.facebook.com/stompolisgame"
URL_YOUTUBE = "@stompolis"


def button(name, r, color, caption, calls, id_=None, size=28):
    return node(name, r, [image(color, "rounded", "Sliced"), {"type": "Button", "calls": list(calls)}],
                [text_node("Label", rect(stretch=True), caption, size, bold=True, best_fit=True)], id_=id_)


def ads_manager_template():
    return {"name": "AdsManager", "components": [dict({"type": "AdsManager"}, **ADS)]}


def rater_template():
    """A persistent object: the prompt's panel has a canvas of its own, so it shows over any scene."""
    panel = node("RaterPanel", rect(stretch=True), [image("#05070ccc", "")], [
        node("Card", rect("MC", (620, 360)), [image(PANEL, "rounded", "Sliced")], [
            text_node("Title", rect("TC", (480, 60), (0, -28)), "ENJOYING STOMPOLIS?", 36, bold=True, color=ACCENT),
            text_node("Line", rect("MC", (560, 90), (0, 40)),
                      "A few stars in the store help us make more cities to wreck.", 26, best_fit=True),
            button("Rate", rect("BC", (240, 72), (0, 110)), GOOD, "RATE NOW", [call("rater", "Rater.btnRatingRateIt")]),
            button("Later", rect("BL", (200, 60), (40, 28)), CALM, "LATER",
                   [call("rater", "Rater.btnRatingRemindMeLater")], size=24),
            button("Never", rect("BR", (200, 60), (-40, 28)), GREY, "NO THANKS", [call("rater", "Rater.btnNeverRate")],
                   size=24)])], id_="raterPanel", active=False)
    canvas = node("RaterUI", rect(stretch=True),
                  [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 60}],
                  [panel])
    return {"name": "Rater", "id": "rater",
            "components": [{"type": "Rater", "isCHPlay": True, "initialLaunchCount": 2, "remindLaterLaunchCount": 2,
                            "raterObj": ref("raterPanel"), "packageName": PACKAGE}],
            "children": [canvas]}


def more_app_entry_template():
    return node("MoreAppEntry", rect("TC", (560, 96), (0, 0)),
                [image("#ffffff18", "rounded", "Sliced"), {"type": "Button"},
                 {"type": "MoreAppContent", "icon": ref("icon"), "txtTitle": ref("title")}],
                [node("Icon", rect("ML", (72, 72), (16, 0), pivot=(0, 0.5)), [image(WHITE, "star", raycast=False)],
                      id_="icon"),
                 text_node("Title", rect("ML", (430, 60), (104, 0), pivot=(0, 0.5)), "", 30, id_="title",
                           align="MiddleLeft", bold=True)])


def start_panel_buttons():
    """Beside the start panel's small buttons: more games, and the maker's two pages."""
    return [button("MoreGames", rect("BL", (170, 56), (300, 20)), "#8a5cf0", "MORE GAMES",
                   [call("remote", "RemoteSetting.MoreApp")], size=24),
            button("Facebook", rect("BR", (56, 56), (-166, 20)), "#3b5998", "f", [call("links", "OpenLink.Facebook")],
                   size=30),
            button("Youtube", rect("BR", (56, 56), (-232, 20)), "#d93025", ">", [call("links", "OpenLink.Youtube")],
                   size=30)]


def menu_objects():
    """The menu's remote settings, its links, and their panels on a canvas above the menu's."""
    update = node("UpdatePanel", rect(stretch=True), [image("#05070ccc", "")], [
        node("Card", rect("MC", (620, 340)), [image(PANEL, "rounded", "Sliced")], [
            text_node("Title", rect("TC", (480, 60), (0, -28)), "A NEW VERSION IS OUT", 36, bold=True, color=ACCENT),
            text_node("Line", rect("MC", (560, 90), (0, 30)), "Update for new cities, fixes and more to wreck.", 26,
                      best_fit=True),
            button("Update", rect("BC", (240, 72), (-140, 40)), GOOD, "UPDATE", [], id_="btnUpdate"),
            button("Quit", rect("BC", (240, 72), (140, 40)), BAD, "QUIT", [call("remote", "RemoteSetting.QuitGame")]),
            node("Close", rect("TR", (56, 56), (-12, -12)),
                 [image(BAD, "circle"), {"type": "Button", "calls": [call("updatePanel", "GameObject.SetActive", 0)]}],
                 [node("Icon", rect("MC", (26, 26)), [image(WHITE, "icon_close", raycast=False)])])])],
        id_="updatePanel", active=False)
    more = node("MoreAppPanel", rect(stretch=True), [image("#05070ccc", "")], [
        node("Card", rect("MC", (640, 560)), [image(PANEL, "rounded", "Sliced")], [
            text_node("Title", rect("TC", (560, 60), (0, -24)), "MORE GAMES", 40, bold=True, color=ACCENT),
            node("Content", rect("TC", (560, 440), (0, -100)), [], [], id_="moreContent"),
            node("Close", rect("TR", (56, 56), (-12, -12)),
                 [image(BAD, "circle"), {"type": "Button", "calls": [call("morePanel", "GameObject.SetActive", 0)]}],
                 [node("Icon", rect("MC", (26, 26)), [image(WHITE, "icon_close", raycast=False)])])])],
        id_="morePanel", active=False)
    canvas = node("ServicesUI", rect(stretch=True),
                  [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 40}],
                  [update, more])
    remote = {"name": "RemoteSetting", "id": "remote",
              "components": [{"type": "RemoteSetting", "Android_MoreApp_ID": MORE_APPS_KEY,
                              "MoreAppContentContainer": ref("moreContent"),
                              "MoreAppContentPrefabs": {"template": "MoreAppEntry"},
                              "MoreAppPanel": ref("morePanel"), "UpdatePanel": ref("updatePanel"),
                              "btnUpdate": ref("btnUpdate"), "AndroidVersionNameConfig": VERSION_KEY}]}
    links = {"name": "OpenLink", "id": "links",
             "components": [{"type": "OpenLink", "urlFacebook": URL_FACEBOOK, "urlYoutube": URL_YOUTUBE,
                             "facebookPageId": FACEBOOK_PAGE}]}
    return [{"template": "Rater"}, remote, links, canvas]


def write_all(write):
    write("templates/AdsManager.json", ads_manager_template())
    write("templates/Rater.json", rater_template())
    write("templates/MoreAppEntry.json", more_app_entry_template())
