'use strict'
// The module's tables say what the program's sources say: the mode switch
// groups with their captions in the panel's order, the level bars, and the
// version.
const test = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const path = require('node:path')
const { OPTION_GROUPS, LEVEL_BARS } = require('../src/tables')
const { SOURCE } = require('./helpers')

const read = (file) => fs.readFileSync(path.join(SOURCE, file), 'utf8')
const remoteName = (name) => name.replace(/ /g, '_')

test('option groups and captions are the panel table', () => {
	const text = read('src/panel/panelgroups.h')
	const table = text.slice(text.indexOf('kPanelGroups = {{'), text.indexOf('}};'))
	// {OptGroup::Bar, "BARS", "Frame6", "OptBar", 2, 2, {{{0, "OFF"}, {1, "ON"}}}},
	const groups = [
		...table.matchAll(/\{OptGroup::\w+,\s*"([^"]+)",\s*"[^"]*",\s*"[^"]*",\s*\d+,\s*(\d+),\s*\{\{\{(.*?)\}\}\}\}/gs),
	].map((m) => ({
		name: remoteName(m[1]),
		options: [...m[3].matchAll(/-?\d+,\s*"([^"]+)"/g)].map((o) => o[1]).slice(0, Number(m[2])),
	}))
	assert.ok(groups.length > 0, 'the panel table is where it was')
	assert.deepEqual(OPTION_GROUPS, groups)
})

test('level bars are the remote level groups', () => {
	const text = read('src/remote/command.cpp')
	const body = text.slice(text.indexOf('&remoteLevelGroups()'))
	const table = body.slice(body.indexOf('{'), body.indexOf('};'))
	// {"GAIN", {LevelBar::RGain, LevelBar::BGain}},
	const bars = [...table.matchAll(/\{"([^"]+)",\s*\{([^}]*)\}\}/g)].flatMap((m) =>
		m[2]
			.split(',')
			.filter((s) => s.trim())
			.map((_, k) => `${m[1]}/${k + 1}`),
	)
	assert.ok(bars.length > 0, 'the level groups are where they were')
	assert.deepEqual(
		LEVEL_BARS.map((b) => b.name),
		bars,
	)
})

test("the module has the program's version", () => {
	const [, version] = /project\(\w+ VERSION ([\d.]+)/.exec(read('CMakeLists.txt'))
	const three = (v) => [...v.split('.'), '0', '0'].slice(0, 3).join('.')
	assert.equal(require('../package.json').version, three(version))
})
