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

test("level bars are the register map's, named as the remote lines name them", () => {
	const text = read('src/protocol/registermap.h')
	const from = text.indexOf('kLevelRegisters = {{')
	const table = text.slice(from, text.indexOf('}};', from))
	// {LevelBar::RGain, kARGain, 0x18, kAnyIrisMode, "GAIN", "R GAIN"}: a bar with two
	// registers is one bar; the bars under one frame caption are GROUP/1, GROUP/2.
	const bars = []
	for (const [, bar, group, label] of table.matchAll(/\{LevelBar::(\w+),[^"]*"([^"]+)",\s*"([^"]+)"\}/g)) {
		const last = bars.at(-1)
		if (last && last.bar === bar) continue
		const k = last && last.group === group ? last.k + 1 : 1
		bars.push({ bar, group, k, name: `${group}/${k}`, label })
	}
	assert.ok(bars.length > 0, 'the level registers are where they were')
	assert.deepEqual(
		LEVEL_BARS,
		bars.map(({ name, label }) => ({ name, label })),
	)
})

test("the module has the program's version", () => {
	const [, version] = /project\(\w+ VERSION ([\d.]+)/.exec(read('CMakeLists.txt'))
	const three = (v) => [...v.split('.'), '0', '0'].slice(0, 3).join('.')
	assert.equal(require('../package.json').version, three(version))
})
