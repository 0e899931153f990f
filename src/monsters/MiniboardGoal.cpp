/*
 * Links a trigger to the mini board: the prize stored by SetScore is handed to Goal when a ball
 * enters, and other objects are ignored.
 */
#include "monsters/MiniboardGoal.h"

#include "monsters/MiniBoard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/Ball.h"

void MiniboardGoal::VisitFields(platform::FieldVisitor& v) {
    v.Field("Board", Board);
    v.Field("render", render);
    v.Field("score", score);
}

void MiniboardGoal::OnTriggerEnter(platform::Collider& other) {
    if (!IsBall(other.gameObject()))
        return;
    if (Board)
        Board->Goal(score);
}

void MiniboardGoal::SetScore(int _score, const std::string& _spr) {
    if (!render)
        render = GetComponent<platform::SpriteRenderer>();
    if (render)
        render->sprite = _spr;
    // Stored even without a renderer, so the goal still pays.
    score = _score;
}
