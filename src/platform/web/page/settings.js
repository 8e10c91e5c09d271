// The settings panel: both players' keys bound by pressing them, the sound,
// its volume and the pads' dead zone, kept in the browser's storage as the
// text of a settings file (soulrescue.ini), which the panel shows and lets
// the player edit. The game's own reader reads and changes the text, so the
// panel shows what the game will do; the game reads it at its start.
//
// While the panel is closed it listens to no key: a key is taken only while
// a binding waits for one.
"use strict";

(() => {
  const STORED = "soulrescue.ini";
  const panel = document.getElementById("settings");
  const openButton = document.getElementById("settings-button");
  const textBox = document.getElementById("settings-text");
  const warningsBox = document.getElementById("settings-warnings");
  const note = document.getElementById("settings-note");
  const sound = document.getElementById("settings-sound");
  const volume = document.getElementById("settings-volume");
  const deadzone = document.getElementById("settings-deadzone");
  const volumeValue = document.getElementById("settings-volume-value");
  const deadzoneValue = document.getElementById("settings-deadzone-value");
  const ACTIONS = ["up", "down", "left", "right", "fire"];
  const keyButtons = new Map(); // "keys.p1_up" -> its button
  let waiting = null; // the binding a key press is awaited for: { key, button }

  // A call of the game's with text arguments and a text answer. Not ccall:
  // while the game waits for the next refresh that would wait for it too.
  function ask(name, ...args) {
    const pointers = args.map((a) => Module.allocateUTF8(a));
    try {
      const answer = Module["_" + name](...pointers);
      const heap = Module.HEAPU8;
      return new TextDecoder().decode(heap.subarray(answer, heap.indexOf(0, answer)));
    } finally {
      pointers.forEach((p) => Module._free(p));
    }
  }

  function stored() {
    try {
      return window.localStorage.getItem(STORED) ?? "";
    } catch (e) {
      return "";
    }
  }

  function store(text) {
    try {
      window.localStorage.setItem(STORED, text);
      return true;
    } catch (e) {
      warningsBox.textContent = "This browser keeps no settings for the page (storage refused): " + e.message;
      return false;
    }
  }

  // { values: Map key -> value, warnings: [...] } as the game reads the text.
  function read(text) {
    const answer = ask("sr_web_read_settings", text);
    const values = new Map();
    const warnings = [];
    for (const line of answer.split("\n")) {
      if (line.startsWith("!")) warnings.push(line.slice(1));
      else if (line.includes("=")) values.set(line.slice(0, line.indexOf("=")), line.slice(line.indexOf("=") + 1));
    }
    return { values, warnings };
  }

  // Shows the text and what the game makes of it.
  function show(text) {
    if (textBox.value !== text) textBox.value = text;
    const { values, warnings } = read(text);
    for (const [key, button] of keyButtons) if (!waiting || waiting.key !== key) button.textContent = values.get(key);
    sound.checked = values.get("audio.sound") === "true";
    volume.value = values.get("audio.volume");
    volumeValue.textContent = values.get("audio.volume");
    deadzone.value = values.get("pad.deadzone");
    deadzoneValue.textContent = values.get("pad.deadzone") + "%";
    warningsBox.textContent = warnings.join("\n");
  }

  function change(key, value) {
    const text = ask("sr_web_with_setting", textBox.value, key, value);
    store(text);
    show(text);
  }

  // Taken before the game or the page sees it, and only while a binding waits.
  function onKeyForBinding(event) {
    event.preventDefault();
    event.stopPropagation();
    if (event.repeat) return;
    const { key } = waiting;
    const name = event.code === "Escape" ? "" : ask("sr_web_key_name", event.code);
    stopWaiting();
    if (name) change(key, name);
    else show(textBox.value);
  }

  function stopWaiting() {
    if (!waiting) return;
    waiting.button.classList.remove("waiting");
    waiting = null;
    window.removeEventListener("keydown", onKeyForBinding, true);
  }

  function waitForKey(key, button) {
    stopWaiting();
    waiting = { key, button };
    button.classList.add("waiting");
    button.textContent = "press a key\u2026";
    window.addEventListener("keydown", onKeyForBinding, true);
  }

  function build() {
    const body = panel.querySelector("#settings-keys tbody");
    for (const action of ACTIONS) {
      const row = document.createElement("tr");
      const name = document.createElement("th");
      name.textContent = action[0].toUpperCase() + action.slice(1);
      row.appendChild(name);
      for (const player of [1, 2]) {
        const key = `keys.p${player}_${action}`;
        const cell = document.createElement("td");
        const button = document.createElement("button");
        button.type = "button";
        button.id = `settings-p${player}-${action}`;
        button.addEventListener("click", () => waitForKey(key, button));
        keyButtons.set(key, button);
        cell.appendChild(button);
        row.appendChild(cell);
      }
      body.appendChild(row);
    }
    sound.addEventListener("change", () => change("audio.sound", sound.checked ? "true" : "false"));
    volume.addEventListener("input", () => (volumeValue.textContent = volume.value));
    volume.addEventListener("change", () => change("audio.volume", volume.value));
    deadzone.addEventListener("input", () => (deadzoneValue.textContent = deadzone.value + "%"));
    deadzone.addEventListener("change", () => change("pad.deadzone", deadzone.value));
    textBox.addEventListener("input", () => {
      store(textBox.value);
      show(textBox.value);
    });
    document.getElementById("settings-close").addEventListener("click", close);
    document.getElementById("settings-restart").addEventListener("click", () => window.location.reload());
    openButton.addEventListener("click", () => (panel.hidden ? open() : close()));
  }

  function open() {
    const fromAddress = new URLSearchParams(window.location.search).has("settings");
    note.textContent = fromAddress
      ? "This page plays with the settings in its address; these are kept for a page without them."
      : "The game reads these when it starts: restart it to play with them.";
    show(stored());
    panel.hidden = false;
    openButton.textContent = "Close settings";
  }

  function close() {
    stopWaiting();
    panel.hidden = true;
    openButton.textContent = "Settings";
    document.getElementById("canvas").focus();
  }

  // The panel asks the game's reader, which is there once the program runs.
  document.addEventListener("soulrescue-started", () => {
    build();
    openButton.disabled = false;
  });
})();
