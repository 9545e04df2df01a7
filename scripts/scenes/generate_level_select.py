# generate_level_select.py: writes level_select.json (one button per level) into the folder given on the command line.
# Usage: python3 generate_level_select.py <content/scenes folder> [number of levels, default 3]
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_levels import obj, ui, label, button, toast, write

def level_select(levels=3):
    C = "/Canvas"
    LP = f"{C}/LevelPanel"
    LB = f"{LP}/LevelButtons"
    buttons = []
    for i in range(levels):
        n = i + 1
        x = (i - (levels - 1) / 2) * 190
        b = ui(f"Level{n}", pos=(x, 0), size=(150, 150), comps=[
            {"type": "Image", "color": [0.95, 0.55, 0.15, 0.95], "shape": "RoundedRectangle"},
            {"type": "Button", "onClick": [{"target": f"{C}/LevelPanel#ButtonSound", "call": "PlaySound"},
                                           {"target": f"{LB}#LevelManager", "call": "Loadlevel", "arg": n}]}] +
            # Locked levels take no tap; this says what opens them (the first level is always open).
            ([{"type": "LockedLevelHint", "toast": f"{C}/Toast#Toast", "message": f"Clear level {n - 1} to open level {n}"}] if n > 1 else []),
            children=[label(str(n), None, 64)])
        buttons.append(b)
    return {"name": "LevelSelect", "objects": [
        obj("Camera", tag="MainCamera", pos=[120, 150, -470], rot=[18, -12, 0], comps=[
            {"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 2500},
            {"type": "AudioListener"},
            {"type": "Bloom", "threshold": 0.85, "intensity": 0.5}]),
        obj("Sun", rot=[40, 30, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [1, 0.93, 0.8, 1], "intensity": 1.0}]),
        obj("Environment", comps=[{"type": "RenderEnvironment", "fogStart": 300, "fogEnd": 2200}]),
        obj("Water", comps=[{"type": "WaterSurface", "size": [6000, 6000], "resolution": 128}]),
        obj("Terrain", pos=[-320, -12, -320], comps=[{"type": "MeshRenderer", "mesh": "mesh:terrain_level1"}]),
        obj("Music", comps=[{"type": "AudioSource", "clip": "clip:menu_theme", "loop": True, "playOnCreate": True}]),
        obj("SoundFX", comps=[{"type": "AudioSource", "playOnCreate": False}]),
        obj("Ads", comps=[{"type": "AdmobBanner"}]),
        ui("Canvas", stretch=True, comps=[{"type": "Canvas"}], children=[
            ui("Title", anchor=(0.5, 1), pos=(0, -150), size=(800, 160), comps=[
                {"type": "Text", "text": "ZEPHRA", "fontSize": 120, "color": [1, 0.93, 0.75, 1], "raycastTarget": False}]),
            ui("Subtitle", anchor=(0.5, 1), pos=(0, -245), size=(800, 50), comps=[
                {"type": "Text", "text": "choose a level", "fontSize": 32, "raycastTarget": False}]),
            ui("LevelPanel", stretch=True, comps=[{"type": "UIGroup"}, {"type": "ButtonSound", "sound": "clip:click"},
                                                  {"type": "UIManager", "LevelPanel": LP}], children=[
                ui("LevelButtons", pos=(0, -40), size=(600, 160), comps=[
                    {"type": "LevelManager", "LevelButtons": [f"{LB}/Level{i+1}#Button" for i in range(levels)]}],
                   children=buttons)]),
            toast(),
            button("Quit", C, "QUIT", (0, 80), (200, 60), [{"target": f"{C}/Quit#ExitButton", "call": "Activate"}],
                   color=(0.55, 0.15, 0.15, 0.92), font=26, anchor=(0.5, 0), extra=[{"type": "ExitButton"}]),
        ])]}

if __name__ == "__main__":
    write(f"{sys.argv[1]}/level_select.json", level_select(int(sys.argv[2]) if len(sys.argv) > 2 else 3),
          "// The level selection: one button per level over the island, locked above the level reached.")
