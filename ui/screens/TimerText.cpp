/*
 * Takes the frame time off secondesAvantFin and writes the rest to the label. At zero or below it
 * switches the parent off on each update; without a parent the count runs on below zero.
 */
#include "ui/screens/TimerText.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "framework/ReadableTime.h"

void TimerText::Awake() {
    _label = GetComponent<engine::RichText>();
}

void TimerText::Update() {
    secondesAvantFin -= engine::Time::deltaTime;
    if (secondesAvantFin <= 0)
        if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
    if (_label) _label->text = ReadableTime::SecondesToReadableTime(secondesAvantFin, true);
}
