'use strict'
// The preset buttons against a copy of the state line: what each would light.
const test = require('node:test')
const assert = require('node:assert/strict')
const definitions = require('../src/definitions')

test('the tally lamp lights no camera button; the selected camera lights its own', () => {
	const state = { camera: '2', tally: 'on', call: 'off' }
	const feedbacks = definitions.feedbacks(
		() => state,
		() => true,
	)
	const presets = definitions.presets('studiocam')
	const lit = (preset) =>
		preset.feedbacks.filter((f) => feedbacks[f.feedbackId].callback({ options: f.options })).map((f) => f.feedbackId)
	const cameras = Object.values(presets).filter((p) => p.category === 'Cameras')
	assert.deepEqual(
		cameras.filter((p) => lit(p).length > 0).map((p) => p.name),
		['CAM 2'],
	)
	assert.deepEqual(lit(presets.call), ['tally'])
})
